/*
 * Draws contours, station axes, lights with their rays and the chips of a pile on a scene canvas.
 * DrawSceneViewObject goes by the view's kind, builds the matching painter on the stack, sets it
 * up and calls its draw without a projection. Placed points have x as depth, y to the right and z
 * up; contour pixels and chip points are plane coordinates that run down the canvas. The contour
 * painter reads the shared words of ContourDisplayOptions and runs the contour's marking before it
 * colours points by the marks.
 */
#include "ui/painters/ContourPainters.h"

#include "Device/StationState.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/SceneObjects.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "glue_vc/Numbers.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Object.h"
#include "scan/ContourMarks.h"
#include "scan/Scene3D.h"
#include "scan/defects/Chips.h"
#include "ui/painters/FineLight.h"
#include "ui/painters/InclusionPainters.h"
#include "ui/painters/LayerPainters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr int kLabelColour = 210;
constexpr int kOtherSegmentColour = 219;
constexpr int kLightColour = 254;
constexpr double kLightViewDistance = 9.0;
constexpr double kRayModelLimit = 100;
constexpr double kRayCanvasLimit = 1000;

// A canvas coordinate as a 16-bit value, saturating at the range.
int16_t CanvasCoordinate(double v)
{
    // Written as a negated comparison so that NaN lands here too and becomes 0; -32768 and below
    // give -32768.
    if (!(v > -32768.0))
        return v != v ? 0 : -32768;
    if (v > 32767.0)
        return 32767;
    return static_cast<int16_t>(RoundToInt(v));
}

// Three pixel plus.
void DrawPlus(SCENE_VIEW_PAINTER& out, int x, int y)
{
    out.intLine(x - 1, y, x + 1, y);
    out.intLine(x, y - 1, x, y + 1);
}

const BASIS* FigurePlacement(OBJECT* object)
{
    // The type check must come before the cast. Null also stands for a figure that has nothing
    // placed, so callers test the result once for both cases.
    if (!IsFigure(object))
        return nullptr;
    const auto* figure = static_cast<FIGURE_ENTRY*>(object);
    return figure->placed ? &figure->placed->placement : nullptr;
}

// Colour changes only, as the canvas keeps it.
struct COLOUR_KEEPER {
    // Starts at -1, which is no palette index, so the first set reaches the canvas. It knows only
    // the colours set through it: a direct setColour on the same canvas makes current stale.
    SCENE_VIEW_PAINTER& out;
    int current = -1;
    void set(int colour)
    {
        if (colour != current)
            out.setColour(current = colour);
    }
};

}  // namespace

CONTOUR_DISPLAY_OPTIONS& ContourDisplayOptions()
{
    // One set of options for the whole program, returned by reference: a write through it shows in
    // the next contour drawn.
    static CONTOUR_DISPLAY_OPTIONS options;
    return options;
}

CONTOUR_PICTURE::~CONTOUR_PICTURE() = default;

CONTOUR_PIXELS_PAINTER::CONTOUR_PIXELS_PAINTER(CONTOUR* c, int colourIndex) : contour(c), colour(colourIndex) {}

int CONTOUR_PIXELS_PAINTER::changeFlags() { return 1; }

void CONTOUR_PIXELS_PAINTER::draw(SCENE_VIEW_PAINTER& out, const BASIS&, double kx, double ky, double ox, double oy,
                                  const PICTURE_PROJECTION*)
{
    if (!contour || contour->points.empty())
        return;
    // Canvas pixels per contour cell. The width decides and the height only stands in when the
    // width is 0; with no view at all f stays 0 and nothing is drawn.
    double f = 0;
    if (view && view->pictureWidth != 0)
        f = kx / view->pictureWidth;
    else if (view && view->pictureHeight != 0)
        f = ky / view->pictureHeight;
    // Without a picture size every cell would fall on one spot.
    if (!(f > 0))
        return;
    // Cell 256 is the middle of the picture and lands on the origin. With f = 2 and ox = 300, bx
    // is 300 - 512 = -212, so cell 256 starts at -212 + 512 = 300.
    const double bx = ox - RoundToInt(256 * f);
    const double by = oy - RoundToInt(256 * f);
    out.setColour(colour);
    for (const PIXEL_POINT& p : contour->points) {
        const int x0 = RoundToInt(bx + f * p.x), y0 = RoundToInt(by + f * p.y);
        // The far corner is one pixel short of the next cell's start, so neighbours do not
        // overlap: with f = 2 the cell that starts at 300 ends at 301 and the next starts at 302.
        const int x1 = RoundToInt(bx + f * (p.x + 1) - 1), y1 = RoundToInt(by + f * (p.y + 1) - 1);
        if (x0 == x1 && y0 == y1)
            out.point(x0, y0);
        else
            out.fillRect(x0, y0, x1, y1);
    }
}

CONTOUR_PAINTER::CONTOUR_PAINTER(CONTOUR* c, int colourIndex) : contour(c), colour(colourIndex) {}

int CONTOUR_PAINTER::changeFlags() { return 0; }

void CONTOUR_PAINTER::draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
                           const PICTURE_PROJECTION*)
{
    if (!contour || contour->points.empty())
        return;
    COLOUR_KEEPER pen{out};
    pen.set(colour);
    // The contour sits in its picture's placement. Without one P is the view basis itself, which
    // makes k 1 and both offsets 0, so the contour is centred on the origin.
    const BASIS* own = picture ? picture->placement() : nullptr;
    const BASIS& P = own ? *own : viewBasis;
    // Resolution 0 means none given and is replaced by id 4, which then sets the cell size through
    // sp.
    int rp = picture ? picture->resolution() : 0;
    if (rp == 0)
        rp = 4;
    // The zoom of the view against the picture. The zero tests here and in the next two lines keep
    // a zero scale from causing a division by zero.
    const double k = P.scale != 0 ? viewBasis.scale / P.scale : 1;
    const double yo = P.shift.y - (k != 0 ? viewBasis.shift.y / k : 0);
    const double zo = P.shift.z - (k != 0 ? viewBasis.shift.z / k : 0);
    int N = 512;
    double sc = 1, sp = 1;
    // Failed lookups fall back to a picture of 512 and scales of 1. The scales are divisors below,
    // so a zero is replaced as well.
    if (!GetPhotoResolutionSize(N, contour->sourceFactor))
        N = 512;
    if (!GetPhotoResolutionScale(sc, contour->sourceFactor) || sc == 0)
        sc = 1;
    if (!GetPhotoResolutionScale(sp, rp) || sp == 0)
        sp = 1;
    // u is canvas pixels per contour unit, c the side of one cell and h half the picture. With k =
    // 2, N = 512 and both scales 1, u and c are 2 and h is 512. kx and ky enter only through their
    // ratio, not as a size.
    const double u = k / sc, c = k / sp, h = N * u / 2;
    const double aspect = kx != 0 ? ky / kx : 1;
    // The top left corner of the picture. Offsets count in half pictures: yo = 0 puts the left
    // edge at ox - h, yo = 1 at ox - 2h, while zo = 1 with aspect 1 puts the top edge at oy.
    const double x0 = ox - (yo + 1) * h, y0 = oy - (1 - zo * aspect) * h;
    // The middle of a cell, which covers pixels 0 to c - 1. Labels, single points and the angle
    // polyline use this origin; filled cells use x0 and y0.
    const double cx = x0 + (c - 1) / 2, cy = y0 + (c - 1) / 2;

    const CONTOUR_DISPLAY_OPTIONS options = ContourDisplayOptions();
    // Zone display goes before the profile marks, and widths go before heights when both bits are
    // set.
    const bool zones = options.b & (CONTOUR_ZONE_WIDTHS | CONTOUR_ZONE_HEIGHTS);
    bool mayColour = true;
    std::vector<CONTOUR_LABEL> labels;
    if (zones) {
        const int kind = (options.b & CONTOUR_ZONE_WIDTHS) ? ZONE_LABEL_WIDTHS : ZONE_LABEL_HEIGHTS;
        // The answer decides whether the marks may colour the points; the labels are drawn below
        // in either case.
        mayColour = markContourZones(*contour, kind, labels);
    } else if (options.a & (CONTOUR_PROFILE_MARKS | CONTOUR_ANGLE_LABELS)) {
        // This runs for angle labels alone too, but the points then keep the plain colour, because
        // markColours also asks for CONTOUR_PROFILE_MARKS.
        int kind = (options.a & CONTOUR_DUST_MARKS) ? 0 : PROFILE_SPIKE_VALUES;
        if (options.a & CONTOUR_OPEN_OUTLINE)
            kind |= PROFILE_OPEN_OUTLINE;
        markContourProfile(*contour, kind);
    }

    const FontMetrics* font = GetDefaultFont();
    const int fh = font ? font->getHeight() : 0;
    char text[64];
    // The first label is centred on its point, and the others stand beside theirs, away from the
    // first. With fh = 12 and tw = 40 the first starts 20 left of its point, one to the left of it
    // 52 left and one to the right 12 right.
    for (size_t i = 0; i < labels.size(); ++i) {
        std::snprintf(text, sizeof text, "%.3f", labels[i].value);
        const int tw = font ? font->textWidth(text) : 0;
        int X = RoundToInt(u * labels[i].x + cx);
        if (i == 0)
            X -= tw / 2;
        else if (labels[i].x <= labels[0].x)
            X -= fh + tw;
        else
            X += fh;
        const int Y = RoundToInt(u * labels[i].y + cy) - fh / 2;
        out.text(X, Y, text, font, kLabelColour);
    }

    const PIXEL_CONTOUR pixels = contour->view();
    const int n = static_cast<int>(contour->points.size());
    // The marks are used only when there is exactly one per point, which keeps marks[i] below
    // within range.
    const bool markColours =
        mayColour && (zones || (options.a & CONTOUR_PROFILE_MARKS)) && static_cast<int>(contour->marks.size()) == n;
    for (int i = 0; i < n; ++i) {
        int marked = 0;
        // A point is left out only when its mark can be read and is not zero; a failed read leaves
        // the point drawn.
        if ((paintFlags & CONTOUR_PAINT_SKIP_MARKED) && PIXEL_CONTOUR::getMark(&pixels, i, marked) && marked)
            continue;
        double px = contour->points[i].x, py = contour->points[i].y;
        if (!(paintFlags & CONTOUR_PAINT_STORED))
            PIXEL_CONTOUR::point(&pixels, i, px, py);
        // A mark is itself the palette index to draw with; MARK_NONE falls back to the painter's
        // colour.
        pen.set(markColours && contour->marks[i] != MARK_NONE ? contour->marks[i] : colour);
        const int X0 = RoundToInt(x0 + u * px), Y0 = RoundToInt(y0 + u * py);
        const int X1 = RoundToInt(x0 + u * px + c - 1), Y1 = RoundToInt(y0 + u * py + c - 1);
        // A rectangle needs more than one pixel both ways. Smaller cells, and all cells under the
        // default CONTOUR_PAINT_PIXELS, become one point at the cell's middle.
        if (!(paintFlags & CONTOUR_PAINT_PIXELS) && X0 < X1 && Y0 < Y1)
            out.fillRect(X0, Y0, X1, Y1);
        else
            out.point(RoundToInt(cx + u * px), RoundToInt(cy + u * py));
    }

    const std::vector<CONTOUR_ANGLE>& angles = contour->angleList;
    // Two corners make one segment, so a shorter list has nothing to join.
    if (!(options.a & CONTOUR_ANGLE_LABELS) || angles.size() < 2)
        return;
    for (size_t j = 1; j < angles.size(); ++j) {
        const int ax = RoundToInt(u * angles[j - 1].x + cx), ay = RoundToInt(u * angles[j - 1].y + cy);
        const int bx = RoundToInt(u * angles[j].x + cx), by = RoundToInt(u * angles[j].y + cy);
        const int segmentColour = j % 2 == 1 ? kLabelColour : kOtherSegmentColour;
        pen.set(segmentColour);
        out.intLine(ax, ay, bx, by);
        // A segment shows the angle stored at its end corner, so the angle of the first entry is
        // not printed.
        std::snprintf(text, sizeof text, "%.2f", angles[j].angle);
        const int tw = font ? font->textWidth(text) : 0;
        const int mx = (ax + bx) / 2, my = (ay + by) / 2;
        int X, Y;
        if (std::abs(by - ay) > std::abs(bx - ax)) {
            // Steep: beside it, on the side its normal points to.
            X = (by > ay) ? mx - fh - tw : mx + fh;
            Y = my - fh / 2;
        } else {
            // Flat: centred, above a segment that runs right and below one that runs left. With fh
            // = 12 and tw = 30, (100, 50) to (200, 60) has its middle at (150, 55) and the text at
            // X = 135, Y = 55 - 12 - 6 = 37.
            X = mx - tw / 2;
            Y = (bx > ax) ? my - fh - fh / 2 : my + fh / 2;
        }
        out.text(X, Y, text, font, segmentColour);
    }
}

namespace {

// It holds no geometry. The axis view tells the two axes apart by the object's address.
class AXIS_OBJECT : public OBJECT {
public:
    const char* getName() const override { return "Axis"; }
};

}  // namespace

OBJECT* SceneAxisObject(int index)
{
    // Static, so the addresses stay the same for the whole run; any index but 0 gives the second
    // object.
    static AXIS_OBJECT axes[2];
    return &axes[index ? 1 : 0];
}

PLACEMENT_AXIS_PAINTER::PLACEMENT_AXIS_PAINTER(const BASIS* p) : placement(p) {}

int PLACEMENT_AXIS_PAINTER::changeFlags() { return placement ? placement->flags : 0; }

void PLACEMENT_AXIS_PAINTER::draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox,
                                  double oy, const PICTURE_PROJECTION*)
{
    // Compared by address: the z axis is drawn only for the station's own record. Null, or another
    // placement, goes on to the picture axis.
    if (placement && placement == StationPlacementRecord()) {
        const BASIS combined = ComposePlacement(viewBasis, *placement);
        const DEVORU a = combined(DEVORU{0, 0, -1}), o = combined(DEVORU{0, 0, 0}), b = combined(DEVORU{0, 0, 1});
        auto X = [&](const DEVORU& p) { return ox + kx * p.y; };
        auto Y = [&](const DEVORU& p) { return oy - ky * p.z; };
        out.setColour(194);
        out.line(X(a), Y(a), X(o), Y(o));
        out.setColour(195);
        out.line(X(b), Y(b), X(o), Y(o));
        // The whole axis once more through a SIMILARITY built from the same basis. It is drawn
        // last and so lies over the two halves wherever they meet.
        const SIMILARITY matrix(combined);
        const DEVORU ma = matrix(DEVORU{0, 0, -1}), mb = matrix(DEVORU{0, 0, 1});
        out.setColour(203);
        out.line(X(ma), Y(ma), X(mb), Y(mb));
        return;
    }
    double axis[4];
    if (!GetStationPictureAxis(axis))
        return;
    // The axis ends are picture coordinates with 256 as the middle: 256 falls on the origin and
    // 512 falls kx to the right of it.
    const double f = 1.0 / 256;
    out.setColour(kLightColour);
    out.intLine(RoundToInt((axis[0] - 256) * kx * f + ox), RoundToInt((axis[1] - 256) * ky * f + oy),
                RoundToInt((axis[2] - 256) * kx * f + ox), RoundToInt((axis[3] - 256) * ky * f + oy));
}

void ProjectLightPoint(int16_t* out, const DEVORU& p, double kx, double ky, double ox, double oy)
{
    // Perspective from 9 units away: x = 0 gives a factor of 1, x = 4.5 gives 2. At the eye or
    // behind it the quotient would blow up or turn negative, so a fixed large factor throws the
    // point far out and CanvasCoordinate saturates it.
    const double l = p.x + 1e-5 < kLightViewDistance ? kLightViewDistance / (kLightViewDistance - p.x) : 1e6;
    out[0] = CanvasCoordinate(p.y * l * kx + ox);
    out[1] = CanvasCoordinate(-(p.z * l) * ky + oy);
}

int ClipRaySegment(int16_t* a, int16_t* b, const DEVORU& start, DEVORU end, double kx, double ky, double ox, double oy)
{
    const DEVORU d = end - start;
    const double length = std::sqrt(d | d);
    // Only the end moves, along the ray: a length of 250 is scaled by 0.4. Here d | d is the dot
    // product.
    if (length > kRayModelLimit)
        end = start + d * (kRayModelLimit / length);
    const double sx = ox + kx * start.y, sy = oy - ky * start.z;
    double ex = ox + kx * end.y, ey = oy - ky * end.z;
    const double canvasLength = std::hypot(ex - sx, ey - sy);
    // The second cut is made in pixels, because a short ray can still be long on the canvas at a
    // high zoom. Both parts shrink by one factor, which keeps the direction.
    if (canvasLength > kRayCanvasLimit) {
        ex = sx + (ex - sx) * (kRayCanvasLimit / canvasLength);
        ey = sy + (ey - sy) * (kRayCanvasLimit / canvasLength);
    }
    // Truncated towards zero before the conversion, so 10.9 becomes 10 here, while
    // ProjectLightPoint rounds.
    a[0] = CanvasCoordinate(std::trunc(sx));
    a[1] = CanvasCoordinate(std::trunc(sy));
    b[0] = CanvasCoordinate(std::trunc(ex));
    b[1] = CanvasCoordinate(std::trunc(ey));
    return 1;
}

int WavelengthColour(double w, double intensity)
{
    const double root = intensity > 0 ? std::sqrt(intensity) : 0;
    // Brightness follows the square root of the intensity: 0.16 gives 0.4 * 255 = 102 for d and
    // two thirds of that, 68, for f. Intensities up to 1 stay within the byte; larger ones wrap.
    const int d = static_cast<int>(static_cast<unsigned>(RoundToInt(root * 255)) % 256);
    const int f = static_cast<int>(static_cast<unsigned>(RoundToInt(d * 0.66666666)) % 256);
    int r = 0, g = 0, b = 0;
    // The bands run from long to short waves and the first match wins: 5.5e-7 passes the 5.89e-7
    // test by and takes green at 5.27e-7. Below 3.97e-7 all three parts stay 0.
    if (w >= 7.557e-7)
        r = g = b = d;
    else if (w >= 6.87e-7)
        r = d;
    else if (w >= 6.56e-7)
        r = d, g = f;
    else if (w >= 5.89e-7)
        r = g = d;
    else if (w >= 5.27e-7)
        g = d;
    else if (w >= 4.86e-7)
        g = b = d;
    else if (w >= 4.31e-7)
        b = d;
    else if (w >= 3.97e-7)
        r = f, b = d;
    const unsigned char bgr[3] = {static_cast<unsigned char>(b), static_cast<unsigned char>(g),
                                  static_cast<unsigned char>(r)};
    return PaletteIndexOfColor(bgr);
}

LIGHT_PAINTER::LIGHT_PAINTER(FINE_LIGHT* l) : light(l) {}

int LIGHT_PAINTER::changeFlags()
{
    if (!light)
        return 0;
    // The rays are drawn in the figure's placement and the lamp in its own, so a change of either
    // one counts.
    int flags = light->placement.flags;
    if (const BASIS* figure = FigurePlacement(light->figure.get()))
        flags |= figure->flags;
    return flags;
}

void LIGHT_PAINTER::draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
                         const PICTURE_PROJECTION*)
{
    if (!light)
        return;
    const BASIS G = ComposePlacement(viewBasis, light->placement);
    int16_t p[2], q[2];
    out.setColour(kLightColour);
    ProjectLightPoint(p, G(DEVORU{0, 0, 0}), kx, ky, ox, oy);
    ProjectLightPoint(q, G(DEVORU{0, 0, 1}), kx, ky, ox, oy);
    out.intLine(p[0], p[1], q[0], q[1]);
    const double step = std::numbers::pi / 3;
    // Begins at -60 degrees and visits 0 to 300, so six lines close the hexagon.
    ProjectLightPoint(p, G(DEVORU{std::cos(-step), std::sin(-step), 0}), kx, ky, ox, oy);
    for (int i = 0; i < 6; ++i) {
        ProjectLightPoint(q, G(DEVORU{std::cos(i * step), std::sin(i * step), 0}), kx, ky, ox, oy);
        out.intLine(p[0], p[1], q[0], q[1]);
        p[0] = q[0], p[1] = q[1];
    }
    const BASIS* figure = FigurePlacement(light->figure.get());
    // Rays are held in the figure's coordinates, not the light's. Without a placed figure they are
    // taken as view coordinates.
    const BASIS rays = figure ? ComposePlacement(viewBasis, *figure) : viewBasis;
    // The keeper starts with the colour already set on the canvas above.
    COLOUR_KEEPER pen{out, kLightColour};
    for (const LIGHT_RAY* ray : light->drawn) {
        ClipRaySegment(p, q, rays(ray->origin()), rays(ray->end()), kx, ky, ox, oy);
        pen.set(WavelengthColour(ray->wavelength(), ray->intensity()));
        out.intLine(p[0], p[1], q[0], q[1]);
    }
}

AREA_MARKS_PAINTER::AREA_MARKS_PAINTER(PILE* p, OBJECT* w) : pile(p), window(w) {}

int AREA_MARKS_PAINTER::changeFlags() { return pile ? pile->mode : 0; }

void AREA_MARKS_PAINTER::draw(SCENE_VIEW_PAINTER& out, const BASIS&, double kx, double ky, double ox, double oy,
                              const PICTURE_PROJECTION*)
{
    if (!pile)
        return;
    const int on = highlight ? 1 : 0;
    // The view basis is not applied, and y is added, not subtracted as for placed points.
    auto X = [&](double x) { return static_cast<int>(CanvasCoordinate(ox + kx * x)); };
    auto Y = [&](double y) { return static_cast<int>(CanvasCoordinate(oy + ky * y)); };
    for (int m = 0; m < pile->chips.count(); ++m) {
        OBJECT* object = pile->chips.object(m);
        if (!IsChip(object))
            continue;
        auto* chip = static_cast<CHIP*>(object);
        if (chip->window.get() != window)
            continue;
        const int h = (chip->chipFlags & CHIP_MOVE_MAIN) && on ? 1 : 0;
        out.setColour(chip->mainColour[h]);
        DrawPlus(out, X(chip->main.x), Y(chip->main.y));
        const int n = chip->pointCount();
        if (n < 1)
            continue;
        // Starting from the last point makes the first line the closing edge. A chip with one
        // point gets a line of no length and its plus.
        const CHIP_POINT* previous = chip->point(n - 1);
        for (int j = 0; j < n; ++j) {
            const CHIP_POINT* point = chip->point(j);
            out.setColour(chip->lineColour[on]);
            out.intLine(X(previous->x), Y(previous->y), X(point->x), Y(point->y));
            // Step j draws the plus of the point before j, so the current point is lit at j =
            // current + 1. With n = 4 and current = 3 that is j = 0, whose previous point is 3.
            const bool lit = on &&
                ((chip->chipFlags & CHIP_MOVE_ALL) ||
                 ((chip->chipFlags & CHIP_MOVE_CURRENT) && j == (chip->current + 1) % n));
            out.setColour(chip->pointColour[lit ? 1 : 0]);
            DrawPlus(out, X(previous->x), Y(previous->y));
            previous = point;
        }
    }
}

bool DrawSceneViewObject(VIEW_OBJECT& view, SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky,
                         double ox, double oy, OBJECT* window)
{
    // Colours, refraction and mark exist only on a shaded view. Layers, defects and contours are
    // not drawn without one; lights and axes do not need it, and a pile goes without highlight.
    auto* shaded = dynamic_cast<SHADED_VIEW*>(&view);
    if (view.kind == VIEW_LAYER && shaded && IsLayer(view.object)) {
        LAYER_PAINTER painter(static_cast<OBJECT_LAYER*>(view.object));
        painter.setColours(shaded->colour, shaded->colour2);
        painter.draw(out, viewBasis, kx, ky, ox, oy, nullptr);
        return true;
    }
    if (view.kind == VIEW_GROUP_DEFECT && shaded && IsGroupDefect(view.object)) {
        DEFECT_POINTS_PAINTER painter(static_cast<GROUP_DEFECT*>(view.object));
        painter.setOptics(shaded->refraction);
        painter.draw(out, viewBasis, kx, ky, ox, oy, nullptr);
        return true;
    }
    if (view.kind == VIEW_CONTOUR && shaded && IsContour(view.object)) {
        // The contour in its camera's placement, when it has one.
        class CAMERA_PICTURE : public CONTOUR_PICTURE {
        public:
            explicit CAMERA_PICTURE(const FULL_BASIS* b) : camera(b) {}
            const BASIS* placement() override { return camera ? &camera->placement : nullptr; }
            int resolution() override { return 0; }
            const FULL_BASIS* camera;
        };
        auto* contour = static_cast<CONTOUR*>(view.object);
        // The painter keeps a bare pointer to this picture, so the picture has to live until draw
        // returns. Its resolution of 0 makes the painter use its default id.
        CAMERA_PICTURE picture(contour->basis());
        CONTOUR_PAINTER painter(contour, shaded->colour);
        painter.picture = &picture;
        painter.draw(out, viewBasis, kx, ky, ox, oy, nullptr);
        return true;
    }
    if (view.kind == VIEW_LIGHT && IsFineLight(view.object)) {
        LIGHT_PAINTER painter(static_cast<FINE_LIGHT*>(view.object));
        painter.draw(out, viewBasis, kx, ky, ox, oy, nullptr);
        return true;
    }
    if (view.kind == VIEW_AXIS) {
        // The first axis object shows the station's placement z axis, the
        // second its picture axis.
        PLACEMENT_AXIS_PAINTER painter(view.object == SceneAxisObject(1) ? nullptr : StationPlacementRecord());
        painter.draw(out, viewBasis, kx, ky, ox, oy, nullptr);
        return true;
    }
    if (view.kind == VIEW_PROGRAM && IsPile(view.object)) {
        AREA_MARKS_PAINTER painter(static_cast<PILE*>(view.object), window);
        painter.setHighlight(shaded ? shaded->mark : 0);
        painter.draw(out, viewBasis, kx, ky, ox, oy, nullptr);
        return true;
    }
    return false;
}
