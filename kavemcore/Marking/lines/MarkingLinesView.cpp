/*
 * Draws a preview set of burn lines in a scene and lets the user pick lines and block or restore
 * them. A press finds the nearest line, stores its run and sector in the view object and paints
 * both into the scene's overlay. A double click packs the picked line's sector and the current
 * blocking states into a context that the popup menu's callbacks work on. Blocking only switches a
 * flag bit on the lines, so indices, runs and sectors stay valid afterwards. The set is treated as
 * a closed ring, and index arithmetic on it goes through one wrapping helper.
 */
#include "Marking/lines/MarkingLinesView.h"

#include "Marking/lines/BurnPreview.h"
#include "Marking/solution/MarkingHost.h"
#include "Marking/solution/Marking.h"
#include "Photo/ScenePanels.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/toolkit/Menu.h"

#include <cmath>

namespace {

// C++ keeps the sign of the dividend in %, so n is added before the second remainder: Wrap(-1, 5)
// goes -1, 4, 4. The count n must not be zero, which is why callers test it first.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

bool Marked(const PREVIEW_LINE_SET& set, int i) { return set.piece(i)->flags & MARKING_LINE_MARKS; }

// Points within 1e-6 of the plane count as lying on it (0), so rounding at a shared end point does
// not throw a line to the wrong side.
int Signature(const PLANE& plane, const DEVORU& p) {
    double s = (plane.normal | p) + plane.d;
    return s >= 1e-6 ? 1 : s <= -1e-6 ? -1 : 0;
}

// A line belongs to the sector when, for each plane, at least one end is strictly on the wanted
// side and the other is there too or touches the plane. A line that crosses a plane fails, as does
// one lying in the plane. With a wanted side of 0 it is the reverse: both ends must lie in the
// plane.
bool InSector(const BURN_LINE& line, const std::vector<PLANE>& planes, const std::vector<int>& sides) {
    for (size_t k = 0; k < planes.size(); ++k) {
        int s = sides[k], a = Signature(planes[k], line.start), b = Signature(planes[k], line.end);
        if (s == 0 ? (a != 0 || b != 0) : !((a == s && (b == s || b == 0)) || (b == s && a == 0))) return false;
    }
    return true;
}

void SetBlocked(PREVIEW_LINE_SET& set, int start, int count, bool blocked) {
    int n = set.pieceCount();
    for (int k = 0; k < count && n > 0; ++k) {
        BURN_LINE* line = set.piece(Wrap(start + k, n));
        line->flags = blocked ? line->flags | BURN_LINE_OPERATOR_OFF : line->flags & ~BURN_LINE_OPERATOR_OFF;
    }
}

// Called after the flags have been changed, so that the refresh and the set's own hook already see
// the new state. Both the view and the hook may be null.
void ShowChange(LINE_BLOCKING_CONTEXT* context) {
    if (context->view)
        if (SCENE_PANEL* scene = context->view->getScene()) scene->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
    if (context->set->changeHook) context->set->changeHook(context->set->hookArgument);
}

// count lines from start (cyclically) in their colours, drawn style + 1
// pixels wide.
void AddStyledLines(LINE_LABEL_SINK& sink, const PREVIEW_LINE_SET& set, int start, int count, int style) {
    int n = set.pieceCount();
    for (int k = 0; k < count && n > 0; ++k) {
        const BURN_LINE* line = set.piece(Wrap(start + k, n));
        sink.addStyledLine(line->start, line->end, static_cast<int>(LineCategoryColour(line->flags) & 0xFF), 0, style);
    }
}

// The run (style 2) and the sector (style 4) in the scene's overlay.
void Highlight(MARKING_LINES_VIEW& self, const PREVIEW_LINE_SET& set) {
    SCENE_PANEL* scene = self.getScene();
    LINE_LABEL_SINK* sink = nullptr;
    // The overlay is optional: without a scene, a sink or a successful begin the highlight is
    // skipped, and the old overlay content is left alone. Once begin has succeeded, the path runs
    // straight through to end.
    if (!scene || scene->getValue(SCENE_VALUE_HOVER_SINK, PROPERTY_POINTER, &sink) != 0 || !sink || !sink->begin(10))
        return;
    sink->clear();
    AddStyledLines(*sink, set, self.runStart, self.runLength, 2);
    if (self.sectorLength > 0) AddStyledLines(*sink, set, self.sectorStart, self.sectorLength, 4);
    sink->changed();
    sink->end();
}

void BlockAll(void* argument) {
    auto* context = static_cast<LINE_BLOCKING_CONTEXT*>(argument);
    SetBlocked(*context->set, 0, context->set->pieceCount(), true);
    ShowChange(context);
}

void RestoreAll(void* argument) {
    auto* context = static_cast<LINE_BLOCKING_CONTEXT*>(argument);
    SetBlocked(*context->set, 0, context->set->pieceCount(), false);
    ShowChange(context);
}

void BlockSector(void* argument) {
    auto* context = static_cast<LINE_BLOCKING_CONTEXT*>(argument);
    SetBlocked(*context->set, context->sectorStart, context->sectorLength, true);
    ShowChange(context);
}

void RestoreSector(void* argument) {
    auto* context = static_cast<LINE_BLOCKING_CONTEXT*>(argument);
    SetBlocked(*context->set, context->sectorStart, context->sectorLength, false);
    ShowChange(context);
}

int OnPress(SCENE_OBJECT* object, SCENE_VIEW_HOST* view, const SCENE_PICK& pick, int) {
    auto* self = static_cast<MARKING_LINES_VIEW*>(object);
    PREVIEW_LINE_SET* set = self->lines();
    int a = set ? PickMarkingLine(*set, pick) : -1;
    // A press away from the lines returns 0 and leaves the previous run and sector as they were.
    if (a < 0) return 0;
    MarkingLineRun(*set, a, &self->runStart, &self->runLength);
    MarkingLineSector(*set, a, CurrentMarkingPlanes(), &self->sectorStart, &self->sectorLength);
    Highlight(*self, *set);
    if (SCENE_PANEL* scene = self->getScene())
        scene->refresh();
    else if (view)
        view->command(SCENE_COMMAND_REFRESH, 8, nullptr);
    PostCallEx(nullptr, nullptr, nullptr, 0);
    return 1;
}

int OnDoubleClick(SCENE_OBJECT* object, SCENE_VIEW_HOST*, const SCENE_PICK& pick, int) {
    auto* self = static_cast<MARKING_LINES_VIEW*>(object);
    PREVIEW_LINE_SET* set = self->lines();
    int a = set ? PickMarkingLine(*set, pick) : -1;
    if (a < 0) return 0;
    auto* context = new LINE_BLOCKING_CONTEXT;
    context->flags |= 1;  // lives as long as the menu
    context->set = set;
    context->index = a;
    context->view = self;
    MarkingLineSector(*set, a, CurrentMarkingPlanes(), &context->sectorStart, &context->sectorLength);
    // Both states are taken before the menu is built, because the menu filler enables its items
    // from these bits alone.
    context->sectorState = MarkingLinesState(*set, context->sectorStart, context->sectorLength);
    context->setState = MarkingLinesState(*set, 0, set->pieceCount());
    // When the menu is not shown, nothing else takes the context over, so it is deleted here.
    if (!ShowPopupMenuAtMouse(&FillLineBlockingMenu, context)) delete context;
    return 1;
}

// Two half circles from the top point to the bottom one.
void Circle(SCENE_VIEW_PAINTER& view, double x, double y, double r) {
    // The outline is stepped row by row. For r = 2 the rows are -1, 0 and 1 with half widths 1.73,
    // 2 and 1.73; the top and bottom points close each half, giving four segments a side.
    int n = static_cast<int>(r);
    for (int side : {-1, 1}) {
        std::vector<double> xy = {x, y - r};
        for (int i = 1 - n; i <= n - 1; ++i) {
            double h = r * r - double(i) * i;
            if (h < 1e-8) continue;
            xy.push_back(x + side * std::sqrt(h));
            xy.push_back(y + i);
        }
        xy.push_back(x);
        xy.push_back(y + r);
        for (size_t k = 2; k + 1 < xy.size(); k += 2) view.line(xy[k - 2], xy[k - 1], xy[k], xy[k + 1]);
    }
}

SCENE_OBJECT* NewMarkingLinesView() { return new MARKING_LINES_VIEW; }

int IsPreviewLineSet(const OBJECT* object) { return object && object->getType() == PREVIEW_LINE_SET_TYPE; }

}  // namespace

// Projects everything onto two directions d and q across the pick direction v and measures there
// in two dimensions, so depth along v plays no part. The helper axis is chosen along a coordinate
// other than the largest component of v: for v = (0, 0, 1) it is the x axis. It is therefore never
// parallel to a non-zero v, and the division by abs(d) is sound. The direction v must not be zero.
int NearestMarkingLine(const PREVIEW_LINE_SET& set, const SCENE_PICK& pick, double* distance) {
    const DEVORU& v = pick.direction;
    DEVORU axis(0, 0, 0);
    if (std::fabs(v.z) > std::fabs(v.x) && std::fabs(v.z) > std::fabs(v.y))
        axis.x = v.z < 0 ? -1 : 1;
    else if (std::fabs(v.y) > std::fabs(v.x))
        axis.z = v.y < 0 ? -1 : 1;
    else
        axis.y = v.x < 0 ? -1 : 1;
    DEVORU d = v & axis;
    d = d / abs(d);
    DEVORU q = v & d;
    const double pq = q | pick.origin, pd = d | pick.origin;
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < set.pieceCount(); ++i) {
        const BURN_LINE* line = set.piece(i);
        double sq = q | line->start, sd = d | line->start;
        double dq = (q | line->end) - sq, dd = (d | line->end) - sd;
        double t = 0, length2 = dq * dq + dd * dd;
        // A line seen end-on shrinks to a point on the screen; t then stays 0, which avoids
        // dividing by a length near zero.
        if (length2 > 1e-8) t = ((pq - sq) * dq + (pd - sd) * dd) / length2;
        if (!(t > 0 && t < 1)) t = 0;
        double h = std::hypot(pq - (sq + t * dq), pd - (sd + t * dd));
        if (best < 0 || h < bestDistance) {
            best = i;
            bestDistance = h;
        }
    }
    if (distance) *distance = bestDistance;
    return best;
}

int PickMarkingLine(const PREVIEW_LINE_SET& set, const SCENE_PICK& pick) {
    double distance = 0;
    int a = NearestMarkingLine(set, pick, &distance);
    // The comparison is strict: with a tolerance of 0.1 a line at 0.4 is picked and one at 0.5 is
    // not. An empty set gives -1 whatever the distance says.
    return a >= 0 && distance < 5 * pick.tolerance ? a : -1;
}

void MarkingLineRun(const PREVIEW_LINE_SET& set, int a, int* start, int* length) {
    int n = set.pieceCount();
    *start = a;
    *length = n;
    if (n == 0) return;
    int back = 0;
    while (back < n && !Marked(set, Wrap(a - back, n))) ++back;
    if (back == n) return;  // no marks: the whole set
    *start = Wrap(a - back, n);
    int k = 1;
    while (k < n && !Marked(set, Wrap(*start + k, n))) ++k;
    *length = k;
}

void MarkingLineSector(const PREVIEW_LINE_SET& set, int a, const std::vector<PLANE>& planes, int* start,
                       int* length) {
    int n = set.pieceCount();
    *start = a;
    *length = n;
    if (n == 0 || planes.empty()) return;
    const BURN_LINE* picked = set.piece(a);
    const DEVORU middle = (picked->start + picked->end) * 0.5;
    std::vector<int> sides;
    // One side per plane, in the order of the planes, since InSector pairs the two lists by index.
    for (const PLANE& plane : planes) sides.push_back(Signature(plane, middle));
    int count = 1, first = a;
    while (count < n && InSector(*set.piece(Wrap(first - 1, n)), planes, sides)) {
        first = Wrap(first - 1, n);
        ++count;
    }
    while (count < n && InSector(*set.piece(Wrap(first + count, n)), planes, sides)) ++count;
    *start = first;
    *length = count;
}

// An empty result is valid input for MarkingLineSector, which then treats the whole set as one
// sector.
std::vector<PLANE> CurrentMarkingPlanes() {
    MARKING_HOST* panel = GetMarkingHost();
    const MARKING* marking = panel ? panel->currentMarking() : nullptr;
    return marking ? MarkingLayerPlanes(marking) : std::vector<PLANE>();
}

// The bits add up over the range: one blocked line among free ones gives 3, so both blocking and
// restoring are offered. An empty range gives 0, which disables both.
int MarkingLinesState(const PREVIEW_LINE_SET& set, int start, int count) {
    int n = set.pieceCount(), state = 0;
    for (int k = 0; k < count && n > 0; ++k)
        state |= set.piece(Wrap(start + k, n))->flags & BURN_LINE_OPERATOR_OFF ? 2 : 1;
    return state;
}

void FillLineBlockingMenu(MENU* menu, void* argument) {
    auto* context = static_cast<LINE_BLOCKING_CONTEXT*>(argument);
    // Hands the context to the menu, since the item callbacks still need it after this function
    // has returned.
    menu->addDependent(context);
    menu->addItem(&BlockAll, context, "Block lines", context->setState & 1 ? 0 : MENU_ITEM_DISABLED);
    menu->addItem(&RestoreAll, context, "Restore lines", context->setState & 2 ? 0 : MENU_ITEM_DISABLED);
    menu->addSeparator();
    menu->addItem(&BlockSector, context, "Block lines in sector", context->sectorState & 1 ? 0 : MENU_ITEM_DISABLED);
    menu->addItem(&RestoreSector, context, "Restore lines in sector",
                  context->sectorState & 2 ? 0 : MENU_ITEM_DISABLED);
}

MARKING_LINES_VIEW::MARKING_LINES_VIEW() {
    addPointerHandler(SCENE_POINTER_PRESS, &OnPress);
    addPointerHandler(SCENE_POINTER_DOUBLE_CLICK, &OnDoubleClick);
}

int MARKING_LINES_VIEW::getType() const { return MARKING_LINES_VIEW_TYPE; }

SCENE_DRAWER* MARKING_LINES_VIEW::drawer(SCENE_DRAWER* existing) { return existing ? existing : &drawer_; }

// The shown object is checked by type on each call, so the cast is made only for a preview set;
// callers must expect null.
PREVIEW_LINE_SET* MARKING_LINES_VIEW::lines() const {
    return IsPreviewLineSet(shown) ? static_cast<PREVIEW_LINE_SET*>(shown) : nullptr;
}

void MARKING_LINES_VIEW::drawInView(SCENE_VIEW_PAINTER& view, const BASIS& viewPlacement, double) {
    PREVIEW_LINE_SET* set = lines();
    if (!set) return;
    // The placed origin is subtracted from the placed normal to cancel the translation, leaving
    // only its direction in the view. A positive x there marks a line that faces the viewer.
    const DEVORU origin = viewPlacement(DEVORU(0, 0, 0));
    // Starts at -1, which no value masked with 0xFF can equal, so the first line sets its colour;
    // later ones do so only on a change.
    int colour = -1;
    for (int i = 0; i < set->pieceCount(); ++i) {
        const BURN_LINE* line = set->piece(i);
        int c = static_cast<int>(LineCategoryColour(line->flags) & 0xFF);
        if (c != colour) view.setColour(colour = c);
        double x0, y0, x1, y1;
        view.project(viewPlacement, line->start, &x0, &y0);
        view.project(viewPlacement, line->end, &x1, &y1);
        if ((viewPlacement(line->surfaceNormal) - origin).x > 0)
            view.line(x0, y0, x1, y1);
        else
            view.secondLine(x0, y0, x1, y1);
    }
    static const int grey = NearestPaletteIndex(200, 200, 200), white = NearestPaletteIndex(255, 255, 255);
    // A second pass, so that the run markers are painted over the lines and not crossed by later
    // ones.
    for (int i = 0; i < set->pieceCount(); ++i) {
        const BURN_LINE* line = set->piece(i);
        double x, y;
        if (line->flags & MARKING_LINE_START_MARK) {
            view.setColour(grey);
            view.project(viewPlacement, line->start, &x, &y);
            Circle(view, x, y, 2);
        }
        if (line->flags & MARKING_LINE_MIDDLE_MARK) {
            view.setColour(white);
            view.project(viewPlacement, (line->start + line->end) * 0.5, &x, &y);
            Circle(view, x, y, 3);
        }
        if (line->flags & MARKING_LINE_END_MARK) {
            view.setColour(grey);
            view.project(viewPlacement, line->end, &x, &y);
            Circle(view, x, y, 2);
        }
    }
}

void RegisterMarkingLinesView() {
    RegisterSceneObjectFactory(&NewMarkingLinesView, MARKING_LINES_VIEW_TYPE, &IsPreviewLineSet);
}
