/*
 * Builds laser test patterns: it finds where the beam meets a model, lays burn lines around that
 * point and makes a thin flat body of the same shape. The pattern makers share one path:
 * PatternStart finds the centre and axes, lines and body are filled in step, and HandPattern gives
 * the pair to the holder, refreshes the preview and names it. The holder owns the pair, while the
 * preview figure gets its own copy of the body. A miss ends the work before anything is allocated,
 * so the holder keeps its earlier pattern.
 */
#include "Marking/lines/TuningPatterns.h"

#include "Device/StationPose.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/LineSets.h"
#include "document/DeleteObjects.h"
#include "document/FigureCopies.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/PolyhedronTools.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "report/Sounds.h"
#include "ui/crystal/CrystalPanels.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cstdio>
#include <vector>

namespace {

constexpr double kHalfWidth = 0.005;
constexpr int kTableEnd = -999;
const char* const kMissSound = "System\\WizardError.wav";

// The four numbers after k are the ends of a stroke in tenths along W1 and W2. MakeStairPattern
// sizes its body for these 30 rows, so adding or removing one means changing its 51, 204 and 102.
const int kStairMarks[] = {
    -5, -1, -1, -1, 1,  -5, -2, -1, -2, 1,  -4, -1, -1, -1, 1,  -3, -1, -1, -1, 1,  -3, -2, -1, -2, 1,
    -3, -3, -1, -3, 1,  -3, -3, -1, 0,  -1, -3, -3, 1,  0,  1,  -2, -1, -1, -1, 1,  -2, -2, -1, -2, 1,
    -2, -2, -1, 0,  -1, -2, -2, 1,  0,  1,  -1, -1, -1, -1, 1,  -1, -2, -1, 0,  -1, -1, -2, 1,  0,  1,
    1,  1,  -1, 1,  1,  1,  2,  -1, 0,  -1, 1,  2,  1,  0,  1,  2,  1,  -1, 1,  1,  2,  2,  -1, 2,  1,
    2,  2,  -1, 0,  -1, 2,  2,  1,  0,  1,  3,  1,  -1, 1,  1,  3,  2,  -1, 2,  1,  3,  3,  -1, 3,  1,
    3,  3,  -1, 0,  -1, 3,  3,  1,  0,  1,  4,  1,  -1, 1,  1,  5,  1,  -1, 1,  1,  5,  2,  -1, 2,  1,
    kTableEnd};

// The plane of the pattern: beam axis A, in-plane W1 and W2.
struct PATTERN_FRAME {
    DEVORU axis, w1, w2;
};

// With a unit rotation, x cross y gives z and z cross x gives y again, so W1 follows the frame's y
// axis and W2 its z axis.
PATTERN_FRAME PatternFrame(const BASIS& frame)
{
    const BEAM_AXES axes = BeamFrameAxes(frame);
    PATTERN_FRAME out;
    out.axis = axes.x;
    out.w2 = axes.x & axes.y;
    out.w1 = out.w2 & axes.x;
    return out;
}

BURN_LINE* NewLine(const DEVORU& a, const DEVORU& b, const DEVORU& axis)
{
    return new BURN_LINE(a, b, axis, axis);
}

// Closed loops ended by 0xFFFF: per ring of n vertices from first, the
// loop and its reverse.
std::vector<uint16_t> RingLoops(int rings, int n)
{
    // For rings of four this yields 0 1 2 3 0, then 3 2 1 0 3, then goes on with 4 5 6 7 4. The
    // reversed loop gives the flat ring a second side. Numbers are cut to 16 bits and 0xFFFF ends
    // the list, so rings * n must not exceed 0xFFFF.
    std::vector<uint16_t> loops;
    for (int r = 0; r < rings; ++r) {
        const int base = r * n;
        for (int i = 0; i < n; ++i)
            loops.push_back(static_cast<uint16_t>(base + i));
        loops.push_back(static_cast<uint16_t>(base));
        for (int i = n - 1; i >= 0; --i)
            loops.push_back(static_cast<uint16_t>(base + i));
        loops.push_back(static_cast<uint16_t>(base + n - 1));
    }
    loops.push_back(0xFFFF);
    return loops;
}

POLYHEDRON* RingBody(int rings, int n, const std::vector<DEVORU>& vertices)
{
    const std::vector<uint16_t> loops = RingLoops(rings, n);
    auto* body = new POLYHEDRON(loops.data(), rings * n, rings * n, 2 * rings);
    for (int i = 0; i < body->vertexCount && i < static_cast<int>(vertices.size()); ++i)
        body->vertices[i] = vertices[i];
    body->makeBones();
    body->computeSidePlanes();
    return body;
}

void UpdatePreviewRoutine(void* holder)
{
    UpdatePatternPreview(*static_cast<PATTERN_HOLDER*>(holder));
}

// The new pair to the holder, the preview updated and renamed.
void HandPattern(PATTERN_HOLDER& holder, LINE_SET* set, POLYHEDRON* body, const char* name)
{
    auto* lines = new LINE_SET_LIST;
    lines->add(set);
    holder.setPattern(lines, body);
    // The name is set after the update because UpdatePatternPreview calls a new figure plain
    // "Draw". The figure is asked for afterwards since the update may have just created it.
    RunOnMainThread(&UpdatePreviewRoutine, &holder);
    if (POLYHEDRON_ENTRY* figure = holder.previewFigure())
        SetObjectName(figure, name);
}

bool PatternStart(DEVORU& centre, PATTERN_FRAME& axes, FIGURE_ENTRY& model, double offset)
{
    const BASIS frame = ComputeBeamFrame();
    if (!FindPatternCentre(centre, model, frame, offset)) {
        PlaySoundSync(kMissSound);
        return false;
    }
    axes = PatternFrame(frame);
    return true;
}

// 2a+1 rings of ringSize vertices 0.5 apart along W1 from the centre, each
// made by ring(set, vertices, ring centre, frame), handed to the holder.
template <class RING>
bool MakeRowPattern(PATTERN_HOLDER& holder, FIGURE_ENTRY& model, int halfCount, double offset, int ringSize,
                    const char* nameFormat, RING&& ring)
{
    DEVORU hit;
    PATTERN_FRAME f;
    if (halfCount < 0 || !PatternStart(hit, f, model, offset))
        return false;
    auto* set = new LINE_SET;
    std::vector<DEVORU> vertices;
    // A halfCount of 1 gives k = -1, 0, 1: three rings, 0.5 before the hit, on it and 0.5 after
    // it. The callback must push exactly ringSize vertices per ring, or later rings would take the
    // wrong corners.
    for (int k = -halfCount; k <= halfCount; ++k)
        ring(*set, vertices, hit + f.w1 * (0.5 * k), f);
    const int rings = 2 * halfCount + 1;
    char name[64];
    std::snprintf(name, sizeof name, nameFormat, rings);
    HandPattern(holder, set, RingBody(rings, ringSize, vertices), name);
    return true;
}

}  // namespace

BASIS ComputeBeamFrame(const MotorTarget* motors, int count)
{
    const BASIS& camera = CameraBasis();
    BASIS stage;
    StagePlacementFromMotors(stage, motors, count);
    const BASIS cameraInverse(~static_cast<const CONFORM&>(camera), camera.flags);
    const BASIS stageInverse(~static_cast<const CONFORM&>(stage), stage.flags);
    return camera >> (stageInverse >> cameraInverse);
}

BEAM_AXES BeamFrameAxes(const BASIS& frame)
{
    // Expands the quaternion into rotation columns. (w, x, y, z) = (0, 0, 0, 1), a half turn about
    // z, gives x = (-1, 0, 0), y = (0, -1, 0) and z = (0, 0, 1). Doubling all four numbers makes
    // the columns four times as long.
    const double w = frame.spin.w, x = frame.spin.x, y = frame.spin.y, z = frame.spin.z;
    BEAM_AXES axes;
    axes.x = DEVORU(w * w + x * x - y * y - z * z, 2 * (x * y + w * z), 2 * (x * z - w * y));
    axes.y = DEVORU(2 * (x * y - w * z), w * w - x * x + y * y - z * z, 2 * (y * z + w * x));
    axes.z = DEVORU(2 * (x * z + w * y), 2 * (y * z - w * x), w * w - x * x - y * y + z * z);
    return axes;
}

bool FindPatternCentre(DEVORU& centre, FIGURE_ENTRY& model, const BASIS& frame, double offset)
{
    const DEVORU axis = BeamFrameAxes(frame).x;
    const DEVORU start = frame(DEVORU(100, 0, offset));
    double distance = 0;
    // The return value tells a miss, not the distance; centre is then left untouched.
    if (ShootToFigure(distance, model, start, -axis) < 0)
        return false;
    centre = start + axis * distance;
    return true;
}

PATTERN_HOLDER::~PATTERN_HOLDER()
{
    setPattern(nullptr, nullptr);
}

void PATTERN_HOLDER::setPattern(LINE_SET_LIST* lines, POLYHEDRON* body)
{
    // Comparing before deleting lets a caller pass one held part again with a new other part
    // without losing the part that stays.
    if (lines_ != lines)
        delete lines_;
    if (body_ != body)
        delete body_;
    lines_ = lines;
    body_ = body;
}

bool MakeCrossPattern(PATTERN_HOLDER& holder, FIGURE_ENTRY& model, int halfCount, double armLength, double offset)
{
    return MakeRowPattern(holder, model, halfCount, offset, 12, "Draw cross %i",
                          [armLength](LINE_SET& set, std::vector<DEVORU>& vertices, const DEVORU& c,
                                      const PATTERN_FRAME& f) {
                              const DEVORU u = f.w1 * kHalfWidth, v = f.w2 * kHalfWidth;
                              const DEVORU l1 = f.w1 * armLength, l2 = f.w2 * armLength;
                              set.lines.add(NewLine(c - l1, c + l1, f.axis));
                              set.lines.add(NewLine(c - l2, c + l2, f.axis));
                              // The twelve corners go once round the plus shape, from the +W1 arm
                              // past the inner corner to the +W2 arm and on. RingLoops joins
                              // neighbours in this order, so another order would make the outline
                              // cross itself.
                              for (const DEVORU& p : {c + l1 + v, c + u + v, c + l2 + u, c + l2 - u, c - u + v,
                                                      c - l1 + v, c - l1 - v, c - u - v, c - l2 - u, c - l2 + u,
                                                      c + u - v, c + l1 - v})
                                  vertices.push_back(p);
                          });
}

void AddProjectedSegment(LINE_SET& set, POLYHEDRON& body, int& index, FIGURE_ENTRY& model, const DEVORU& liftStart,
                         const DEVORU& liftEnd, const DEVORU& start, const DEVORU& end, const DEVORU& axis)
{
    DEVORU a = start, b = end;
    double da = 0, db = 0;
    // Both ends are shot at from 100 out along axis, and the distance is applied along +axis: da =
    // -100 puts the end back at start, da = -99.5 puts it 0.5 further out. If either shot misses,
    // both ends keep their flat positions.
    if (ShootToFigure(da, model, start + axis * 100.0, -axis) >= 0 &&
        ShootToFigure(db, model, end + axis * 100.0, -axis) >= 0) {
        a = start + axis * (100 + da);
        b = end + axis * (100 + db);
    }
    // The lift comes after the projection, so on a hit it is measured from the model's surface.
    a = a + liftStart;
    b = b + liftEnd;
    set.lines.add(NewLine(a, b, axis));
    const DEVORU along = b - a;
    const double length = abs(along);
    // A segment of zero length keeps a zero direction instead of dividing by zero; its four ribbon
    // corners then coincide.
    const DEVORU n = length > 0 ? along / length : along;
    const DEVORU d = (axis & n) * kHalfWidth;
    // Segment 3 fills vertices 12 to 15. If the body has no room, the ribbon is left out, but the
    // burn line is still added and index still advances.
    const int first = 4 * index;
    if (first + 3 < body.vertexCount) {
        body.vertices[first] = a - d;
        body.vertices[first + 1] = b - d;
        body.vertices[first + 2] = b + d;
        body.vertices[first + 3] = a + d;
    }
    ++index;
}

bool MakeStairPattern(PATTERN_HOLDER& holder, FIGURE_ENTRY& model, double h)
{
    DEVORU hit;
    PATTERN_FRAME f;
    if (!PatternStart(hit, f, model, 0))
        return false;
    auto* set = new LINE_SET;
    // The 51 ribbons are 30 marker strokes, 10 lifted pieces, 10 flat pieces and one cross tick.
    // Four vertices, four edges and two sides per ribbon make 204, 204 and 102.
    const std::vector<uint16_t> loops = RingLoops(51, 4);
    auto* body = new POLYHEDRON(loops.data(), 204, 204, 102);
    int index = 0;
    const int* mark = kStairMarks;
    while (mark[0] != kTableEnd) {
        const int k = mark[0];
        // For k = 2 and h = 0.1 the base lies 1.0 along W2 from the hit and the lift is 0.2. The
        // row 2, 1, -1, 1, 1 becomes a stroke 0.2 long, 0.1 to the W1 side of that base.
        const DEVORU base = hit + f.w2 * (0.5 * k);
        const DEVORU lift = f.axis * (k * h);
        AddProjectedSegment(*set, *body, index, model, lift, lift, base + (f.w1 * mark[1] + f.w2 * mark[2]) * 0.1,
                            base + (f.w1 * mark[3] + f.w2 * mark[4]) * 0.1, f.axis);
        mark += 5;
    }
    // Ten joined pieces run from +2.5 to -2.5 along W2 while the lift falls from 5h to -5h. The
    // next loop lays the same stretch without lift.
    for (int m = 5; m >= -4; --m)
        AddProjectedSegment(*set, *body, index, model, f.axis * (m * h), f.axis * ((m - 1) * h),
                            hit + f.w2 * (0.5 * m), hit + f.w2 * (0.5 * (m - 1)), f.axis);
    const DEVORU none(0, 0, 0);
    for (int m = -5; m <= 4; ++m)
        AddProjectedSegment(*set, *body, index, model, none, none, hit + f.w2 * (0.5 * m),
                            hit + f.w2 * (0.5 * (m + 1)), f.axis);
    AddProjectedSegment(*set, *body, index, model, none, none, hit - f.w1 * 0.1, hit + f.w1 * 0.1, f.axis);
    body->makeBones();
    body->computeSidePlanes();
    char name[64];
    std::snprintf(name, sizeof name, "Draw stair %.3f", h);
    HandPattern(holder, set, body, name);
    return true;
}

bool MakeFramePattern(PATTERN_HOLDER& holder, FIGURE_ENTRY& model, int halfCount, double b, double offset)
{
    return MakeRowPattern(holder, model, halfCount, offset, 4, "Draw frame %i",
                          [b](LINE_SET& set, std::vector<DEVORU>& vertices, const DEVORU& c,
                              const PATTERN_FRAME& f) {
                              // The four lines trace the edges, with (i + 1) % 4 joining corner 3
                              // to corner 0. The preview ring on the same corners shows a filled
                              // square of side 2b, not an outline.
                              const DEVORU corners[4] = {c - f.w1 * b - f.w2 * b, c + f.w1 * b - f.w2 * b,
                                                         c + f.w1 * b + f.w2 * b, c - f.w1 * b + f.w2 * b};
                              for (int i = 0; i < 4; ++i) {
                                  set.lines.add(NewLine(corners[i], corners[(i + 1) % 4], f.axis));
                                  vertices.push_back(corners[i]);
                              }
                          });
}

void UpdatePatternPreview(PATTERN_HOLDER& holder)
{
    POLYHEDRON_ENTRY* figure = holder.previewFigure();
    if (holder.hasPattern() && holder.patternBody()) {
        auto* copy = new POLYHEDRON;
        // The figure works on a copy, so the holder can replace or free its own body while the
        // figure stays.
        holder.patternBody()->copyTo(*copy);
        copy->computeSidePlanes();
        auto* placed = new PLACED_POLYHEDRON(copy, BASIS());
        const int grey = NearestPaletteIndex(128, 128, 128);
        for (int i = 0; i < copy->sideCount; ++i)
            placed->setSideColour(i, grey);
        if (figure) {
            ReplaceFragmentModel(*figure, placed);
            figure->updateLayers();
            RaiseObjectChanged(figure);
            RefreshCrystalPanels(figure);
        } else {
            figure = new POLYHEDRON_ENTRY(copy);
            delete figure->placed;
            figure->placed = placed;
            holder.setPreviewFigure(figure);
            SetObjectName(figure, "Draw");
        }
    } else if (figure) {
        // The holder drops its pointer first, so it does not keep the address of a deleted figure.
        // DeleteObject is given a temporary set linking that one figure.
        holder.setPreviewFigure(nullptr);
        OBJECT set;
        LinkObjects(&set, figure);
        DeleteObject(&set);
    }
    holder.previewUpdated();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

const int* StairMarkTable()
{
    return kStairMarks;
}
