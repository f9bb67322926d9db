/*
 * Projects placed 3D geometry to the canvas and draws it as lines, filled polygons and whole
 * polyhedra, and keeps the ring of painters that belongs to a figure view. DrawFigurePainters
 * walks that ring in three passes and calls the painters' draw. POLYHEDRON_PAINTER::draw composes
 * the view with the figure and runs drawOnce once, or twice for the red and green stereo pair.
 * drawOnce first refreshes side facing and then bone classes, because the later steps read both.
 * Lines go through ProjectToScreen and the splitting in DrawSegmentAt; fills go through a table of
 * row spans traced by StepClippedLine.
 */
#include "ui/painters/FigurePainter.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "glue_vc/Numbers.h"
#include "mainlib/Bitmap8.h"
#include "Photo/SceneObjects.h"
#include "mainlib/Workspace.h"
#include "scan/PhotoTransformRef.h"
#include "scan/FacetViews.h"
#include "scan/ObstacleCollectors.h"
#include "scan/Scene3D.h"
#include "scan/defects/BoneSplit.h"
#include "mainlib/StationSettings.h"
#include "ui/desktop/MouseDrag.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Still fits a 32-bit int, so a projected coordinate can be rounded without overflow.
constexpr double kScreenLimit = 1e9;
constexpr double kNearLimit = 10000;
constexpr int kSubdivisionStep = 100;
// Across the eye plane the halves of a segment stay long: the split stops
// at this depth.
constexpr int kMaxSubdivision = 16;

// Halves the segment in space and projects the middle, so the drawn line follows the bend that
// distortion gives it and the uneven spacing of perspective. An evenly projected length of 250
// pixels is cut to 125 and then 62.5, which is below 100, so four pieces are drawn.
void DrawSegmentAt(SCENE_VIEW_PAINTER& out, double kx, double ky, double ox, double oy,
                   const PICTURE_PROJECTION* projection, int dotted, const double* pa, const double* pb,
                   const DEVORU& a, const DEVORU& b, int depth)
{
    // Both ends lie beyond the same side, so splitting would refine a line that stays out of
    // sight. It is still passed on, as a single piece.
    const bool far = (pa[0] < -kNearLimit && pb[0] < -kNearLimit) || (pa[0] > kNearLimit && pb[0] > kNearLimit) ||
        (pa[1] < -kNearLimit && pb[1] < -kNearLimit) || (pa[1] > kNearLimit && pb[1] > kNearLimit);
    if (!far && depth < kMaxSubdivision && std::hypot(pb[0] - pa[0], pb[1] - pa[1]) >= kSubdivisionStep) {
        const DEVORU m = (a + b) * 0.5;
        double pm[2];
        ProjectToScreen(&pm[0], &pm[1], m, kx, ky, ox, oy, projection);
        // A middle that projects onto an end, as happens when points are clamped at the screen
        // limit, brings no progress, so the segment is drawn whole.
        const bool atEnd = (pm[0] == pa[0] && pm[1] == pa[1]) || (pm[0] == pb[0] && pm[1] == pb[1]);
        if (!atEnd) {
            DrawSegmentAt(out, kx, ky, ox, oy, projection, dotted, pa, pm, a, m, depth + 1);
            DrawSegmentAt(out, kx, ky, ox, oy, projection, dotted, pm, pb, m, b, depth + 1);
            return;
        }
    }
    if (dotted)
        out.secondLine(pa[0], pa[1], pb[0], pb[1]);
    else
        out.line(pa[0], pa[1], pb[0], pb[1]);
}

// Sutherland-Hodgman against one edge of the box: keep where
// sign * (p[axis] - limit) <= 0.
void ClipPolygonEdge(std::vector<double>& in, std::vector<double>& out, int axis, double limit, double sign)
{
    out.clear();
    const size_t n = in.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const double* p = &in[2 * i];
        const double* q = &in[2 * ((i + 1) % n)];
        const double dp = sign * (p[axis] - limit);
        const double dq = sign * (q[axis] - limit);
        // A corner on the limit counts as inside and is kept as it is. The strict tests below then
        // add no crossing for it, so it does not appear twice.
        if (dp <= 0) {
            out.push_back(p[0]);
            out.push_back(p[1]);
        }
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            // The share of the edge up to the crossing. With limit 10 and sign 1, going from 4 to
            // 16 gives dp = -6 and dq = 6, so t = 0.5 and the new corner lies at 10.
            const double t = dp / (dp - dq);
            out.push_back(p[0] + (q[0] - p[0]) * t);
            out.push_back(p[1] + (q[1] - p[1]) * t);
        }
    }
    // The result ends up in the input vector and the other becomes scratch space, so calls for
    // several edges can be chained on the same pair.
    in.swap(out);
}

// The leftmost and rightmost pixel of each row, with row 0 at ymin. The value xmin - 100 means an
// empty row; no traced pixel can have it, as they all start at xmin. One span per row suits convex
// outlines: a notch in the side would be filled over.
struct SPAN_TABLE {
    int xmin, ymin;
    std::vector<int> left, right;
};

void AddSpanPixel(void* context, int x, int y)
{
    auto* t = static_cast<SPAN_TABLE*>(context);
    // There is no range check here: the caller must clip to the rows of the table.
    const size_t row = static_cast<size_t>(y - t->ymin);
    int& l = t->left[row];
    int& r = t->right[row];
    if (l == t->xmin - 100) {
        l = r = x;
    } else if (x < l) {
        l = x;
    } else if (x > r) {
        r = x;
    }
}

}  // namespace

void ProjectToScreen(double* outX, double* outY, const DEVORU& point, double kx, double ky, double ox, double oy,
                     const PICTURE_PROJECTION* projection)
{
    double y = point.y, z = point.z;
    // Bit 0 turns perspective on. Depth x scales y and z about (cy, cz): with eye and focal both
    // 9, x = 0 gives r = 1 and x = 4.5 gives r = 2. Within 1e-6 of the eye plane the division is
    // left out and the point stays unscaled.
    if (projection && (projection->flags & 1) && std::fabs(projection->eye - point.x) > 1e-6) {
        const double r = projection->focal / (projection->eye - point.x);
        y = (y - projection->cy) * r + projection->cy;
        z = (z - projection->cz) * r + projection->cz;
    }
    double sx = y * kx;
    double sy = -(z * ky);
    // Bit 1 turns distortion on. The correction works in its own scaled and shifted coordinates
    // and changes them in place, so they are converted there and back; dsx and dsy must not be
    // zero. The canvas origin is added only afterwards.
    if (projection && (projection->flags & 2) && projection->distortion) {
        sx = sx * projection->dsx + projection->dox;
        sy = sy * projection->dsy + projection->doy;
        projection->distortion->untransformPoint(sx, sy);
        sx = (sx - projection->dox) / projection->dsx;
        sy = (sy - projection->doy) / projection->dsy;
    }
    sx += ox;
    sy += oy;
    // NaN fails both comparisons; it is taken as the far end.
    *outX = sx >= -kScreenLimit ? std::min(sx, kScreenLimit) : -kScreenLimit;
    *outY = sy >= -kScreenLimit ? std::min(sy, kScreenLimit) : -kScreenLimit;
}

void DrawScreenSegment(SCENE_VIEW_PAINTER& out, double kx, double ky, double ox, double oy,
                       const PICTURE_PROJECTION* projection, int dotted, const double* pa, const double* pb,
                       const DEVORU& a, const DEVORU& b)
{
    // pa and pb must be the projections of a and b under the same parameters, because the middle
    // points are projected from a and b and joined to them.
    DrawSegmentAt(out, kx, ky, ox, oy, projection, dotted, pa, pb, a, b, 0);
}

void DrawSegment3D(SCENE_VIEW_PAINTER& out, double kx, double ky, double ox, double oy,
                   const PICTURE_PROJECTION* projection, int dotted, const DEVORU& a, const DEVORU& b)
{
    double pa[2], pb[2];
    ProjectToScreen(&pa[0], &pa[1], a, kx, ky, ox, oy, projection);
    ProjectToScreen(&pb[0], &pb[1], b, kx, ky, ox, oy, projection);
    DrawSegmentAt(out, kx, ky, ox, oy, projection, dotted, pa, pb, a, b, 0);
}

void DrawPolyline3D(SCENE_VIEW_PAINTER& out, double kx, double ky, double ox, double oy,
                    const PICTURE_PROJECTION* projection, int dotted, const DEVORU* points, int n)
{
    if (n < 2)
        return;
    // Each point is projected once, and its result serves as the end of one segment and the start
    // of the next. The line is left open.
    double prev[2], cur[2];
    ProjectToScreen(&prev[0], &prev[1], points[0], kx, ky, ox, oy, projection);
    for (int i = 1; i < n; ++i) {
        ProjectToScreen(&cur[0], &cur[1], points[i], kx, ky, ox, oy, projection);
        DrawSegmentAt(out, kx, ky, ox, oy, projection, dotted, prev, cur, points[i - 1], points[i], 0);
        prev[0] = cur[0];
        prev[1] = cur[1];
    }
}

void FillPolygon3D(SCENE_VIEW_PAINTER& out, double kx, double ky, double ox, double oy,
                   const PICTURE_PROJECTION* projection, const DEVORU* points, int n)
{
    if (n < 2)
        return;
    std::vector<double> xy(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ProjectToScreen(&xy[2 * i], &xy[2 * i + 1], points[i], kx, ky, ox, oy, projection);
    // Only the corners are projected, so the filled edges are straight even where distortion would
    // bend them.
    FillPolygon2D(out, n, xy.data());
}

void FillPolygon2D(SCENE_VIEW_PAINTER& out, int n, const double* xy)
{
    if (n < 1)
        return;
    // The span table has one row per pixel row: cut the polygon to the
    // drawing area (with a margin) first, so a far vertex asks for no more.
    double bx0 = -kNearLimit, by0 = -kNearLimit, bx1 = kNearLimit, by1 = kNearLimit;
    // With a canvas of 800 by 600 the box runs from -2 to 801 and from -2 to 601, which limits the
    // table to 604 rows. Without a known size the limit of 10000 is used.
    if (out.width > 0 && out.height > 0) {
        bx0 = by0 = -2;
        bx1 = out.width + 1;
        by1 = out.height + 1;
    }
    std::vector<double> poly(xy, xy + 2 * static_cast<size_t>(n)), work;
    bool inside = true;
    // A polygon wholly within the box skips the four cuts and keeps its corners untouched.
    for (int i = 0; i < n && inside; ++i)
        inside = xy[2 * i] >= bx0 && xy[2 * i] <= bx1 && xy[2 * i + 1] >= by0 && xy[2 * i + 1] <= by1;
    if (!inside) {
        ClipPolygonEdge(poly, work, 0, bx0, -1);
        ClipPolygonEdge(poly, work, 0, bx1, 1);
        ClipPolygonEdge(poly, work, 1, by0, -1);
        ClipPolygonEdge(poly, work, 1, by1, 1);
        // Nothing is left when the polygon lies outside the box, and poly[0] below needs at least
        // one corner.
        if (poly.empty())
            return;
    }
    const int count = static_cast<int>(poly.size() / 2);
    int xmin = RoundToInt(poly[0]), xmax = xmin;
    int ymin = RoundToInt(poly[1]), ymax = ymin;
    for (int i = 1; i < count; ++i) {
        const double x = poly[2 * i], y = poly[2 * i + 1];
        if (y < ymin)
            ymin = RoundToInt(y);
        else if (y > ymax)
            ymax = RoundToInt(y);
        if (x < xmin)
            xmin = RoundToInt(x);
        else if (x > xmax)
            xmax = RoundToInt(x);
    }
    SPAN_TABLE table{xmin, ymin, {}, {}};
    const size_t rows = static_cast<size_t>(ymax - ymin) + 1;
    table.left.assign(rows, xmin - 100);
    table.right.assign(rows, xmin - 100);
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        // The bounds are those of the rounded corners, so every plotted pixel has a row in the
        // table. The modulo in j adds the closing edge.
        StepClippedLine(RoundToInt(poly[2 * i]), RoundToInt(poly[2 * i + 1]), RoundToInt(poly[2 * j]),
                       RoundToInt(poly[2 * j + 1]), xmin, ymin, xmax, ymax, AddSpanPixel, &table);
    }
    for (size_t r = 0; r < rows; ++r)
        if (table.left[r] != xmin - 100)
            out.span(ymin + static_cast<int>(r), table.left[r], table.right[r]);
}

void DrawMarker(SCENE_VIEW_PAINTER& out, int x, int y, int kind)
{
    // Kind 1 is one pixel and kind 2 a plus of five. Any other value gives a 5 by 5 disc without
    // its corners and with the middle pixel left open.
    if (kind == 1) {
        out.point(x, y);
    } else if (kind == 2) {
        out.point(x, y);
        out.point(x + 1, y);
        out.point(x, y - 1);
        out.point(x - 1, y);
        out.point(x, y + 1);
    } else {
        out.span(y - 2, x - 1, x + 1);
        out.span(y - 1, x - 2, x + 2);
        out.span(y, x - 2, x - 1);
        out.span(y, x + 1, x + 2);
        out.span(y + 1, x - 2, x + 2);
        out.span(y + 2, x - 1, x + 1);
    }
}

namespace {

// One axis of a clipped line: its extent, its direction and the range of
// step counts k for which from + step k lies in [lo, hi].
struct LineAxis {
    int64_t delta, first, last;
    int step;
};

LineAxis ClipLineAxis(int from, int to, int lo, int hi)
{
    // Walking down, the upper bound is met first. From 10 to 3 within 0 to 8 gives delta 7, first
    // 2, last 10 and step -1: after 2 steps the line is at 8. The differences are taken in 64
    // bits, as two ints can lie further apart than an int holds.
    if (to < from)
        return {static_cast<int64_t>(from) - to, static_cast<int64_t>(from) - hi, static_cast<int64_t>(from) - lo, -1};
    return {static_cast<int64_t>(to) - from, static_cast<int64_t>(lo) - from, static_cast<int64_t>(hi) - from, 1};
}

}  // namespace

// Plots the part of a line that lies in the rectangle, bounds included. It works out the step
// counts at entry and exit directly, so the effort grows with the visible pixels and not with the
// line's length.
void StepClippedLine(int x1, int y1, int x2, int y2, int xmin, int ymin, int xmax, int ymax,
                     void (*plot)(void* data, int x, int y), void* data)
{
    if (xmin > xmax || ymin > ymax)
        return;
    const LineAxis ax = ClipLineAxis(x1, x2, xmin, xmax);
    const LineAxis ay = ClipLineAxis(y1, y2, ymin, ymax);
    // The longer axis advances one pixel per step and the other follows; on a tie x leads.
    const bool yMajor = ax.delta < ay.delta;
    const LineAxis& major = yMajor ? ay : ax;
    const LineAxis& minor = yMajor ? ax : ay;
    // Products of a delta and a count need more than 64 bits at the ends
    // of the int range.
    using wide = __int128;
    const int64_t D = major.delta, C = minor.delta;
    const int64_t bM = major.first, hM = major.last, a = minor.first, g = minor.last;
    // Either the line ends before it reaches the window on some axis, or the window lies behind
    // its start.
    if (D < bM || C < a || hM < 0 || g < 0)
        return;
    // Entry: through the major bound (rounding half up), else through the
    // minor bound.
    int64_t t = 0, u = 0;
    if (bM > 0) {
        // Minor steps taken by major step bM. For (0, 0) to (10, 4) with xmin = 5, t = (10 + 2 * 4
        // * 5) / 20 = 2, so the line enters at (5, 2). D is not zero here, since it is at least
        // bM.
        t = static_cast<int64_t>((D + wide(2) * C * bM) / (wide(2) * D));
        u = bM;
        // Still short of the minor window: start over and let the minor bound decide. Past it, the
        // line cannot come back, because the minor count never falls.
        if (t < a)
            t = u = 0;
        else if (t > g)
            return;
    }
    if (t < a) {
        // The first major step at which the minor count reaches a. With D = 10, C = 4 and a = 2
        // this is 30 / 8 = 3, plus 1, so step 4, where the line is at 1.6 and rounds to 2.
        const int64_t v = static_cast<int64_t>((wide(2) * D * a - D) / (wide(2) * C)) + 1;
        if (v >= bM) {
            if (v > hM)
                return;
            t = a;
            u = v;
        }
    }
    int64_t e = std::min(D, hM);
    if (g < C)
        e = std::min(e, static_cast<int64_t>((wide(2) * D * g + D) / (wide(2) * C)));
    if (e < u)
        return;
    int64_t mj = (yMajor ? y1 : x1) + major.step * u;
    int64_t mn = (yMajor ? x1 : y1) + minor.step * t;
    // The error term as it would stand after u major and t minor steps, so that the loop carries
    // on with the slope of the whole line and not of the clipped piece.
    int64_t error = static_cast<int64_t>(D + wide(2) * D * t - wide(2) * C * u);
    for (int64_t n = e - u + 1;;) {
        if (yMajor)
            plot(data, static_cast<int>(mn), static_cast<int>(mj));
        else
            plot(data, static_cast<int>(mj), static_cast<int>(mn));
        // Leaves before stepping, so the coordinates do not move past the last plotted pixel.
        if (--n == 0)
            break;
        // On the line to (10, 4) the error goes 10, 2, then -6: y steps to 1 and the error becomes
        // 14.
        error -= 2 * C;
        if (error < 0) {
            mn += minor.step;
            error += 2 * D;
        }
        mj += major.step;
    }
}

BASIS ComposePlacement(const BASIS& viewBasis, const BASIS& figureBasis)
{
    BASIS out = viewBasis >> figureBasis;
    double* q[4] = {&out.spin.w, &out.spin.x, &out.spin.y, &out.spin.z};
    for (double* c : q)
        if (std::fabs(*c) < 1e-64)
            *c = 0;
    // Carries the flags of both sources; bit 0 is set whatever they hold.
    out.flags = viewBasis.flags | figureBasis.flags | 1;
    return out;
}

int FIGURE_PAINTER::mousePress() { return 0; }

// Unlinks itself, so that deleting a painter leaves no dangling pointer in its view's ring.
FIGURE_PAINTER::~FIGURE_PAINTER() { RemoveFigurePainter(this); }

// The painters of a view form a closed ring in both directions, and the view points at the first.
// Adding in front of the head through head->previous puts the newcomer last in drawing order. A
// painter is in one ring at most, so it leaves its old one first; with a null view it ends up in
// none.
void AddFigurePainter(FIGURE_VIEW* view, FIGURE_PAINTER* painter)
{
    RemoveFigurePainter(painter);
    if (!view)
        return;
    painter->view = view;
    if (FIGURE_PAINTER* head = view->painters) {
        painter->previous = head->previous;
        painter->next = head;
        head->previous->next = painter;
        head->previous = painter;
    } else {
        // A painter outside a ring points at itself both ways, which is already a correct ring of
        // one.
        view->painters = painter;
    }
}

void RemoveFigurePainter(FIGURE_PAINTER* painter)
{
    FIGURE_VIEW* view = painter->view;
    if (!view)
        return;
    // The view's pointer moves on before the links change; it becomes null when the last painter
    // goes.
    if (view->painters == painter)
        view->painters = painter->next == painter ? nullptr : painter->next;
    painter->previous->next = painter->next;
    painter->next->previous = painter->previous;
    // Pointing at itself again restores the state that AddFigurePainter relies on.
    painter->next = painter->previous = painter;
    painter->view = nullptr;
}

void DrawFigurePainters(const FIGURE_VIEW& view, SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky,
                        double ox, double oy, const PICTURE_PROJECTION* projection)
{
    FIGURE_PAINTER* head = view.painters;
    if (!head)
        return;
    // A draw pass below 1 counts as 0 and one above 1 as 2. Within a pass the order is that of
    // adding. The ring must not change during the walk, because p->next is read after draw and
    // head is the end mark.
    for (int pass = 0; pass < 3; ++pass) {
        FIGURE_PAINTER* p = head;
        do {
            const int dp = p->drawPass();
            if ((dp < 1 ? 0 : dp == 1 ? 1 : 2) == pass)
                p->draw(out, viewBasis, kx, ky, ox, oy, projection);
            p = p->next;
        } while (p != head);
    }
}

int FIGURE_PAINTER::drawPass() { return 0; }

const std::vector<FIGURE_LIGHT>& GetLightSet(int n)
{
    // Weight and direction per light. The directions have different lengths, which does not
    // matter, as drawTraced sets the length from the weight.
    static const std::vector<FIGURE_LIGHT> sets[4] = {
        {{0.8, {-1, 0, 0}}},
        {{0.8, {1, 0, 0}}},
        {{0.8, {-1, 0, 0}}, {0.4, {0, 1, 0}}, {0.4, {0, -1, 0}}, {0.4, {0, 0, 1}}, {0.4, {0, 0, -1}}},
        {{0.3, {0.3, 0, 1}},
         {0.5, {-0.3, 0, 1}},
         {0.5, {-0.3, 0, -1}},
         {0.4, {-0.3, 1, 0}},
         {0.4, {-0.3, -1, 0}},
         {0.3, {0.1, 0.1, 1}},
         {0.3, {0.1, 0.4, -0.8}},
         {0.5, {0.1, -0.6, -0.8}},
         {0.8, {-1, 0, 0}}},
    };
    // Sets are numbered from 1: 3 gives index 2, while 0 or 5 falls back to the first set.
    return sets[n >= 1 && n <= 4 ? n - 1 : 0];
}

int HasOwnSideColours(const PLACED_POLYHEDRON* placed)
{
    if (!placed->sideColours)
        return 0;
    for (int i = 0; i < placed->sideCount(); ++i)
        if (placed->sideColour(i) != placed->defaultColour)
            return 1;
    return 0;
}

POLYHEDRON_PAINTER::POLYHEDRON_PAINTER(PLACED_POLYHEDRON* placed_, int) : placed(placed_)
{
    // The arrays and the bone table must both exist before the first drawing, since drawOnce looks
    // into bonePieces_ without a null test.
    resize();
    setInnerFigure(nullptr);
}

POLYHEDRON_PAINTER::~POLYHEDRON_PAINTER() = default;

void POLYHEDRON_PAINTER::setInnerFigure(PLACED_POLYHEDRON* figure)
{
    inner = figure;
    if (!bonePieces_)
        bonePieces_ = std::make_unique<BONE_SPLIT_TABLE>(placed->polyhedron);
    // The bones are cut here, not at each drawing. A null inner figure goes through the same call,
    // so drawBones can always walk the table.
    SplitBonesByBody(*bonePieces_, *placed, inner);
}

void POLYHEDRON_PAINTER::drawBones(SCENE_VIEW_PAINTER& out, const BASIS& basis, double kx, double ky, double ox,
                                   double oy, const PICTURE_PROJECTION* projection, bool hidden)
{
    BONE_SEGMENT_ITERATOR it(*bonePieces_);
    DEVORU a, b;
    int outside = 0;
    for (size_t i = 0; i < boneClass.size(); ++i) {
        // Class 1 bones belong to the hidden call and classes 2 and 4 to the visible one, so the
        // two calls share the bones without overlap.
        if ((boneClass[i] == 1) != hidden || !it.startBone(static_cast<int>(i)))
            continue;
        // The stereo colour goes before the bone's own mark, and the mark before the default; 0
        // means not set.
        const int colour = overrideColour ? overrideColour : boneColour[i] ? boneColour[i] : placed->defaultColour;
        do {
            it.get(a, b, outside);
            // Pieces that run inside the inner figure get 228 in place of every other choice, the
            // stereo colours included.
            setCanvasColour(out, inner && !outside ? 228 : colour);
            DrawSegment3D(out, kx, ky, ox, oy, projection, hidden ? 1 : 0, basis(a), basis(b));
        } while (it.next());
    }
}

int POLYHEDRON_PAINTER::mousePress() { return StartMouseDrag(); }

int POLYHEDRON_PAINTER::changeFlags() { return placed->placement.flags | (inner ? inner->placement.flags : 0); }

int POLYHEDRON_PAINTER::lightSet() const
{
    // Bits 4 to 7 of the mode: 0x35 gives set 3 with depth 5 in the low bits. Values from 5 to 15
    // are taken as set 1.
    const int s = (mode >> 4) & 0xF;
    if (!s)
        return 0;
    return s >= 1 && s <= 4 ? s : 1;
}

void POLYHEDRON_PAINTER::resize()
{
    // Without a polyhedron the arrays are empty, so the loops over them do nothing.
    const POLYHEDRON* p = placed->polyhedron;
    facing.assign(p ? p->sideCount : 0, 0);
    boneClass.assign(p ? p->boneCount : 0, 1);
    boneColour.assign(p ? p->boneCount : 0, 0);
}

void POLYHEDRON_PAINTER::updateFacing(const DEVORU& v)
{
    const POLYHEDRON* p = placed->polyhedron;
    for (size_t i = 0; i < facing.size(); ++i) {
        // v points from the figure to the viewer, in the figure's own coordinates. 2 is turned
        // towards the viewer, 1 exactly edge-on and 0 turned away.
        const double d = p->sides[i].plane.normal | v;
        facing[i] = d > 0 ? 2 : d == 0 ? 1 : 0;
    }
}

void POLYHEDRON_PAINTER::updateBoneClasses()
{
    const POLYHEDRON* p = placed->polyhedron;
    for (size_t i = 0; i < boneClass.size(); ++i) {
        const POLY_BONE& bone = p->bones[i];
        // A bone with only one side names it twice or has an index out of range; it then counts as
        // a bone whose other side faces away.
        const bool open = bone.secondSide == bone.firstSide || bone.secondSide >= facing.size();
        const bool a = bone.firstSide < facing.size() && facing[bone.firstSide] == 2;
        const bool b = !open && facing[bone.secondSide] == 2;
        // 4 has both sides facing, 2 has one, and 1 has none and is drawn as hidden. Edge-on sides
        // count as not facing.
        boneClass[i] = a && b ? 4 : a || b ? 2 : 1;
        boneColour[i] = static_cast<uint16_t>(placed->boneMark(static_cast<int>(i)));
    }
}

void POLYHEDRON_PAINTER::setCanvasColour(SCENE_VIEW_PAINTER& out, int colour)
{
    if (colour != lastColour_) {
        out.setColour(colour);
        lastColour_ = colour;
    }
}

void POLYHEDRON_PAINTER::draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox,
                              double oy, const PICTURE_PROJECTION* projection)
{
    // In a figure view the view's display mode is the mode word.
    if (view)
        mode = view->displayMode;
    const BASIS combined = ComposePlacement(viewBasis, placed->placement);
    // A stereo value of 0 or more set on the painter overrides the program's setting.
    const int on = stereo >= 0 ? stereo : GetAnaglyphDisplay();
    // Other painters may have changed the canvas colour since the last drawing, so the remembered
    // one is dropped.
    lastColour_ = -1;
    if (!on) {
        drawOnce(out, combined, kx, ky, ox, oy, projection);
        return;
    }
    // A unit spin holds the half angle, hence the last factor. At shift.x = 0 the angle is
    // atan(0.325 / 9), about 0.036, so h is about 0.018 and the two pictures are turned about z by
    // 0.036 in opposite directions.
    const double h = std::atan2(0.65 * 0.5, 9.0 - combined.shift.x) * 0.5;
    SPIN q;
    q.w = std::cos(h);
    q.x = 0;
    q.y = 0;
    q.z = std::sin(h);
    // overrideColour carries the eye's colour into drawBones and is put back at the end, so a
    // value set from outside survives.
    const int saved = overrideColour;
    BASIS eye = combined;
    overrideColour = NearestPaletteIndex(255, 0, 0);
    eye.spin = q * combined.spin;
    drawOnce(out, eye, kx, ky, ox, oy, projection);
    overrideColour = NearestPaletteIndex(0, 255, 0);
    eye.spin = ~q * combined.spin;
    drawOnce(out, eye, kx, ky, ox, oy, projection);
    overrideColour = saved;
}

void POLYHEDRON_PAINTER::drawTraced(SCENE_VIEW_PAINTER& out, const BASIS& basis, const DEVORU& v, double kx, double ky,
                                    double ox, double oy, const PICTURE_PROJECTION* projection)
{
    const POLYHEDRON& stone = *placed->polyhedron;
    const int depth = mode & 0xF, set = lightSet();
    const int k = (mode >> 8) & 0xF;
    const int selection = k == 2 ? 5 : k == 1 ? 11 : 2;
    std::vector<DEVORU> lights;
    if (set)
        for (const FIGURE_LIGHT& light : GetLightSet(set)) {
            // The lights are fixed to the viewer and the tracing works in the stone's coordinates,
            // so the inverse spin turns them into that frame.
            DEVORU d = (~basis.spin)(light.direction);
            // The strength counts in percent: at 100 a weight of 0.8 gives a length of 0.8.
            d.setLength(LightShininessStrength() * light.weight * 0.01);
            lights.push_back(d);
        }
    const int c = PaletteColor(placed->defaultColour);
    // Outlines take a third of the default colour: a channel of 192 becomes 64.
    const int edge = NearestPaletteIndex(((c >> 16) & 255) / 3, ((c >> 8) & 255) / 3, (c & 255) / 3);
    const bool ownColours = HasOwnSideColours(placed) != 0;
    std::vector<SIDE_IMAGE_PIECE> pieces;
    std::vector<double> xy;
    // A stone that is not convex has its paths checked against hiding sides.
    const CONVEX_BONE_FLAGS* convexity = placed->polyhedron->convexBoneFlags();
    // The deleter frees the prepared trace on return; a null pointer selects the plain trace below
    // and is not passed to it.
    const std::unique_ptr<CONCAVE_TRACE, void (*)(CONCAVE_TRACE*)> concave(
        convexity && !convexity->allConvex ? PrepareConcaveTrace(stone) : nullptr, &FreeConcaveTrace);
    for (int side = 0; side < stone.sideCount; ++side) {
        pieces.clear();
        if (concave)
            TraceSideImagesConcave(*concave, side, v, depth - 1, GetRefractiveIndex(), selection, lights.data(),
                                   static_cast<int>(lights.size()), pieces);
        else
            TraceSideImages(side, stone, v, depth - 1, GetRefractiveIndex(), selection, lights.data(),
                            static_cast<int>(lights.size()), pieces);
        for (const SIDE_IMAGE_PIECE& piece : pieces) {
            const size_t n = piece.points.size();
            xy.resize(2 * n);
            for (size_t i = 0; i < n; ++i)
                ProjectToScreen(&xy[2 * i], &xy[2 * i + 1], basis(piece.points[i]), kx, ky, ox, oy, projection);
            // -1 leaves the piece as an outline. With lights the fill comes from the traced
            // brightness; without them, from the first side on the path that has its own colour,
            // looking no further than depth sides.
            int fill = -1;
            if (set) {
                fill = NearestPaletteIndex(static_cast<int>(std::floor(255 * piece.r + 0.5)),
                                           static_cast<int>(std::floor(255 * piece.g + 0.5)),
                                           static_cast<int>(std::floor(255 * piece.b + 0.5)));
            } else if (ownColours) {
                for (size_t i = 0; i < piece.sides.size() && i < static_cast<size_t>(depth) && fill < 0; ++i)
                    if (placed->sideColour(piece.sides[i]) != placed->defaultColour)
                        fill = placed->sideColour(piece.sides[i]);
            }
            if (fill >= 0) {
                setCanvasColour(out, fill);
                FillPolygon2D(out, static_cast<int>(n), xy.data());
                continue;
            }
            setCanvasColour(out, edge);
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n;
                out.line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1]);
            }
        }
    }
}

void POLYHEDRON_PAINTER::drawInnerImages(SCENE_VIEW_PAINTER& out, const BASIS& basis, const DEVORU& v, double kx,
                                         double ky, double ox, double oy, const PICTURE_PROJECTION* projection)
{
    const POLYHEDRON& stone = *placed->polyhedron;
    // Takes the inner figure's coordinates to the stone's through the inverse of the stone's
    // placement, because the refracted view is traced in the stone's frame.
    const CONFORM frame = ~static_cast<const CONFORM&>(placed->placement) >> inner->placement;
    std::unique_ptr<POLYHEDRON> target(CarriedCopy(*inner->polyhedron, frame));
    if (!target)
        return;
    std::vector<DEVORU> points;
    for (int side = 0; side < stone.sideCount; ++side) {
        // Sides turned away or seen almost edge-on are skipped, with a small margin above zero.
        if ((stone.sides[side].plane.normal | v) <= 0.001)
            continue;
        // The answer sizes the buffer that TakeRefractedPolygon writes to. That call names no
        // side, so the polygons of one trace are all taken before the next trace begins.
        const int most = TraceRefractedView(side, stone, *target, v, (mode & 0xF) - 1, GetRefractiveIndex());
        points.resize(static_cast<size_t>(std::max(most, 0)));
        const int colour = placed->sideColour(side);
        while (int n = most > 0 ? TakeRefractedPolygon(points.data()) : 0) {
            setCanvasColour(out, colour);
            for (int i = 0; i < n; ++i)
                DrawSegment3D(out, kx, ky, ox, oy, projection, 1, basis(points[static_cast<size_t>(i)]),
                              basis(points[static_cast<size_t>((i + 1) % n)]));
        }
    }
}

void POLYHEDRON_PAINTER::drawOnce(SCENE_VIEW_PAINTER& out, const BASIS& basis, double kx, double ky, double ox,
                                  double oy, const PICTURE_PROJECTION* projection)
{
    POLYHEDRON* p = placed->polyhedron;
    if (!p || !p->vertices)
        return;
    // The arrays follow the polyhedron's counts.
    if (facing.size() != p->sideCount || boneClass.size() != p->boneCount || bonePieces_->polyhedron != p ||
        bonePieces_->rowCount() != p->boneCount) {
        // The update loops run over the arrays' sizes and read the polyhedron at the same index,
        // so old sizes could reach past a smaller one.
        resize();
        setInnerFigure(inner);
    }
    DEVORU r0, r1, r2;
    basis.spin.getAxes(r0, r1, r2);
    // The first axis of the spin is the direction to the viewer in the figure's coordinates, as
    // needed for the tests against side normals.
    const DEVORU v = r0;
    updateFacing(v);
    updateBoneClasses();
    setCanvasColour(out, placed->defaultColour);
    const int depth = mode & 0xF, shaded = (mode >> 4) & 0xF;
    auto at = [&](int vertex) { return basis(p->vertices[vertex]); };
    // The back of the figure comes first: refracted images of an inner figure, else the traced
    // stone, else dotted hidden bones. With no inner figure, mode 0x03 draws traced outlines and
    // then the front bones, while 0x13 draws lit pieces and stops after them.
    if (inner && inner->polyhedron && depth > 0)
        drawInnerImages(out, basis, v, kx, ky, ox, oy, projection);
    else if (!inner && depth != 0)
        drawTraced(out, basis, v, kx, ky, ox, oy, projection);
    else if (!(!inner && shaded != 0))
        drawBones(out, basis, kx, ky, ox, oy, projection, true);
    if (!inner && shaded != 0)
        return;
    if (fillFlags & 1) {
        std::vector<DEVORU> loop;
        for (size_t s = 0; s < facing.size(); ++s) {
            const int colour = placed->sideColour(static_cast<int>(s));
            // Only sides that face the viewer and have a colour of their own are filled.
            if (facing[s] != 2 || colour == placed->defaultColour)
                continue;
            // The last entry of the loop is left out, because the fill itself joins the last
            // corner to the first.
            const int n = SideLoopLength(p->sides[s].loop) - 1;
            loop.resize(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k)
                loop[static_cast<size_t>(k)] = at(p->sides[s].loop[k]);
            setCanvasColour(out, colour);
            FillPolygon3D(out, kx, ky, ox, oy, projection, loop.data(), n);
        }
    }
    // Visible bones come last, so that fills and dotted lines do not cover them.
    drawBones(out, basis, kx, ky, ox, oy, projection, false);
}
