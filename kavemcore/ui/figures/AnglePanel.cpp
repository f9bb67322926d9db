/*
 * Lets the user pick facets of a figure by clicking them in a view, and shows their total area and
 * mean direction. Arming a panel stores it as the single armed one and registers a click handler
 * for the current view; a click then recolours the facet that was hit and recomputes the
 * read-outs. The side colours are the only record of what is selected, so the read-outs are
 * rebuilt from them each time. The click handlers of all views share one list, which owns each
 * handler's data through its release function.
 */
#include "ui/figures/AnglePanel.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// One registered handler. There is no destructor, so whoever erases an entry must call Release
// first or its data leaks. The view is held by reference object, which answers null once the view
// is gone.
struct ClickEntry {
    std::unique_ptr<OBJECT_REF> view;
    int kind;
    VIEW_CLICK_HANDLER handler;
    VIEW_CLICK_RELEASE release;
    void* data;
};

std::vector<ClickEntry>& ClickEntries()
{
    static std::vector<ClickEntry> entries;
    return entries;
}

void Release(ClickEntry& e)
{
    if (e.release)
        e.release(e.data);
}

// The armed panel, empty from the start.
OBJECT_REF& Armed()
{
    static OBJECT_REF ref;
    return ref;
}

// What a view's click handler keeps.
struct AngleClickData {
    OBJECT_REF figure;
    OBJECT_REF view;
};

void ReleaseAngleClickData(void* data) { delete static_cast<AngleClickData*>(data); }

int AngleAcceptFigure(const OBJECT* object)
{
    // A null object gets type 0, which lies outside the figure range and is refused.
    const int type = object ? object->getType() : 0;
    return type >= 0x0A00 && type <= 0x0AFF;
}

int PressSet(void* panel)
{
    ArmAnglePanel(static_cast<ANGLE_PANEL*>(panel));
    return 1;
}

NUMBER_EDIT* ReadOut(EDIT_PANEL* panel, int y, int decimals)
{
    auto* edit = new NUMBER_EDIT(panel, 80, y, 72);
    edit->setDecimals(decimals);
    edit->attach();
    return edit;
}

// The vertex count of a closed loop (the first index repeated at its end).
int LoopLength(const uint16_t* loop, int vertexCount)
{
    if (!loop)
        return 0;
    // Counts up to the repeat of the first index: the loop 4, 7, 9, 4 gives 3. A loop that has not
    // closed within vertexCount steps gives 0, which also bounds the reading.
    int n = 1;
    while (n <= vertexCount && loop[n] != loop[0])
        ++n;
    return n <= vertexCount ? n : 0;
}

// Null unless the figure has a placed polyhedron with geometry. The cast is unchecked, so the
// object must be a figure or null.
PLACED_POLYHEDRON* Placed(OBJECT* figure)
{
    auto* entry = static_cast<FIGURE_ENTRY*>(figure);
    return entry && entry->placed && entry->placed->polyhedron ? entry->placed : nullptr;
}

}  // namespace

void AddViewClickHandler(OBJECT* view, int kind, VIEW_CLICK_HANDLER handler, VIEW_CLICK_RELEASE release, void* data)
{
    // The data belongs to this function from the call on, so a refused registration releases it at
    // once and the caller never has to.
    if (!view || !handler) {
        if (release)
            release(data);
        return;
    }
    ClickEntries().push_back(ClickEntry{std::make_unique<OBJECT_REF>(view), kind, handler, release, data});
}

int RaiseViewClick(OBJECT* view, int kind, const VIEW_CLICK& event)
{
    std::vector<ClickEntry>& entries = ClickEntries();
    // Handlers of views that went are dropped first.
    for (size_t i = entries.size(); i-- > 0;)
        if (!entries[i].view->get()) {
            Release(entries[i]);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    if (!view)
        return 0;
    // New entries are appended, so walking backwards asks the newest handler first. Any answer but
    // 1 passes the click on to older ones.
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].view->get() == view && entries[i].kind == kind &&
            entries[i].handler(kind, event, entries[i].data) == 1)
            return 1;
    return 0;
}

void RemoveViewClickHandlers(OBJECT* view)
{
    std::vector<ClickEntry>& entries = ClickEntries();
    // Going backwards keeps the indexes still to be visited valid after an erase. Entries whose
    // view has gone are dropped too, whichever view was asked for.
    for (size_t i = entries.size(); i-- > 0;)
        if (!view || entries[i].view->get() == view || !entries[i].view->get()) {
            Release(entries[i]);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

ANGLE_PANEL::ANGLE_PANEL() : EDIT_PANEL(nullptr, 650, 180, 160, 210, "Angle Panel")
{
    DesktopWindow* w = window;
    figureField = new OBJECT_COMBO(this, 8, 30, 144);
    figureField->addFilter(&AngleAcceptFigure);
    figureField->attach();
    new TEXT_LABEL(w, 10, 60, "Square   ");
    new TEXT_LABEL(w, 10, 90, "Horizont ");
    new TEXT_LABEL(w, 10, 120, "Vertical ");
    areaEdit = ReadOut(this, 58, 5);
    azimuthEdit = ReadOut(this, 88, 1);
    inclinationEdit = ReadOut(this, 118, 1);
    setButton = MakeCaptionButton(w, 8, 175, 144, 27, "Set function", &PressSet, this,
                                  "Measure the facets of the figure clicked in the current view");
}

ANGLE_PANEL* MakeAnglePanel()
{
    auto* panel = new ANGLE_PANEL;
    RepaintDesktop();
    panel->show(1);
    return panel;
}

ANGLE_PANEL* ArmedAnglePanel() { return static_cast<ANGLE_PANEL*>(Armed().get()); }

void ArmAnglePanel(ANGLE_PANEL* panel)
{
    // Set before the checks below, so a panel with an empty figure field still becomes the armed
    // one, and null disarms.
    Armed().set(panel);
    OBJECT* figure = panel ? panel->figureField->getObject() : nullptr;
    OBJECT* view = GetCurrentObject();
    if (!figure || !AngleAcceptFigure(figure) || !view)
        return;
    SCENE_PANEL* scene = AsScenePanel(view);
    if (scene)
        scene->addObject(figure);
    // Arming again replaces the panel's handler: two would undo each click.
    std::vector<ClickEntry>& entries = ClickEntries();
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].handler == &AngleClickHandler && entries[i].view->get() == view) {
            Release(entries[i]);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    // Holds references instead of plain pointers, as the figure or view may go while the handler
    // is registered. The list frees it through ReleaseAngleClickData.
    auto* data = new AngleClickData;
    data->figure.set(figure);
    data->view.set(view);
    AddViewClickHandler(view, VIEW_CLICK_KIND, &AngleClickHandler, &ReleaseAngleClickData, data);
    if (scene)
        scene->refresh();
    RepaintDesktop();
}

int AngleClickHandler(int kind, const VIEW_CLICK& event, void* data)
{
    auto* d = static_cast<AngleClickData*>(data);
    OBJECT* figure = d ? d->figure.get() : nullptr;
    PLACED_POLYHEDRON* placed = Placed(figure);
    if (!placed || kind != VIEW_CLICK_KIND)
        return 0;
    const int side = FigureSideHit(*static_cast<FIGURE_ENTRY*>(figure), event.point, event.direction);
    // The click missed the figure; answering 0 leaves it to the view's older handlers.
    if (side < 0)
        return 0;
    // A deselected side gets the figure's default colour, not the colour it had before. This must
    // come before the update below, which finds the selection by colour.
    placed->setSideColour(
        side, placed->sideColour(side) == ANGLE_SELECTION_COLOUR ? placed->defaultColour : ANGLE_SELECTION_COLOUR);
    UpdateAnglePanel();
    QueueObjectStateUpdate(figure);
    return 1;
}

// Half the sum of the cross products of neighbouring vertices, taken along the side's normal. For
// a unit square with a corner at the origin the products add up to 2, giving area 1. The normal
// must have unit length, and the loop must run counterclockwise about it for a positive result. A
// side without a closed loop has area 0.
double FacetArea(int i, const POLYHEDRON& p)
{
    if (i < 0 || i >= p.sideCount)
        return 0;
    const POLY_SIDE& side = p.sides[i];
    const int n = LoopLength(side.loop, p.vertexCount);
    DEVORU sum(0, 0, 0);
    for (int k = 0; k < n; ++k)
        sum = sum + (p.vertices[side.loop[k]] & p.vertices[side.loop[k + 1]]);
    return 0.5 * (side.plane.normal | sum);
}

// Scores each side by area times exp(-10 * angle), the angle to d being in radians. A side 0.1 off
// keeps about 0.37 of its area, so it wins only when it is more than 2.7 times as large as one
// facing exactly along d. On equal scores the earlier side stays. Without sides the normal is left
// as passed in, so the caller must preset it.
void ReferenceFacetNormal(const POLYHEDRON& p, const DEVORU& d, DEVORU& normal)
{
    double best = -1;
    for (int i = 0; i < p.sideCount; ++i) {
        const double a = std::acos(std::clamp(p.sides[i].plane.normal | d, -1.0, 1.0));
        const double w = FacetArea(i, p) * std::exp(-10 * a);
        if (w > best) {
            best = w;
            normal = p.sides[i].plane.normal;
        }
    }
}

void UpdateAnglePanel()
{
    ANGLE_PANEL* panel = ArmedAnglePanel();
    OBJECT* figure = panel ? panel->figureField->getObject() : nullptr;
    PLACED_POLYHEDRON* placed = Placed(figure);
    // Without an armed panel or a usable figure the read-outs keep their last values.
    if (!placed)
        return;
    const POLYHEDRON& p = *placed->polyhedron;
    double area = 0;
    DEVORU sum(0, 0, 0);
    for (int i = 0; i < p.sideCount; ++i)
        if (placed->sideColour(i) == ANGLE_SELECTION_COLOUR) {
            const double a = FacetArea(i, p);
            area += a;
            sum = sum + a * p.sides[i].plane.normal;
        }
    panel->areaEdit->setValue(area);
    // The sum is zero with nothing selected, and also when facets cancel, as two equal opposite
    // ones do; there is then no direction to show, though the area stands.
    if (sum.x == 0 && sum.y == 0 && sum.z == 0) {
        panel->azimuthEdit->setText("");
        panel->inclinationEdit->setText("");
    } else {
        const DEVORU n = sum * (1 / abs(sum));
        DEVORU reference(0, 0, -1);
        ReferenceFacetNormal(p, DEVORU(0, 0, -1), reference);
        SPIN spin;
        // The direction is measured in axes turned so that the reference facet faces straight
        // down; the read-outs thus do not depend on how the model itself is tilted.
        spin.setRotation(reference, DEVORU(0, 0, -1));
        DEVORU r0, r1, r2;
        spin.getAxes(r0, r1, r2);
        const double x = r0 | n, y = r1 | n, z = std::clamp(r2 | n, -1.0, 1.0);
        const double s = std::asin(z);
        // The angle from the vertical, negative for facets facing down: z = 1 gives 0, z = 0.5
        // gives 60, z = 0 gives 90 and z = -0.5 gives -60.
        const double inclination = (s >= 0 ? 90.0 : -90.0) - s * 180 / M_PI;
        double azimuth = (x == 0 && y == 0) ? 0.0 : std::atan2(y, x) * 180 / M_PI;
        if (azimuth < 0)
            azimuth += 360;
        // Adding 360 to a tiny negative angle can round to exactly 360; this keeps the azimuth
        // below it.
        if (azimuth >= 360)
            azimuth -= 360;
        panel->azimuthEdit->setValue(azimuth);
        panel->inclinationEdit->setValue(inclination);
    }
    panel->getWindow()->redraw();
}
