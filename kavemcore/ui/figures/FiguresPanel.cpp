/*
 * Runs two editor panels: one shows a project's figures beside the defects and layers attached to
 * the selected ones, the other colours one figure's sides and edges. The two list models are
 * rebuilt from the document's links, and the attached list follows the figure list's selection, so
 * figures are filled first. A drop is gathered into a holder at once and handled by a deferred
 * call, which passes objects through NotifyColorPanels and refreshes the Figures panels. The
 * installed hooks lead into addObject and fillAttached. The colour panel writes to the placed
 * polyhedron and queues a state update.
 */
#include "ui/figures/FiguresPanel.h"

#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ObjectDrag.h"
#include "crystal/Recycler.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "glue_vc/HookTable.h"
#include "mainlib/MainLoop.h"
#include "sysdeck/Input.h"
#include "ui/figures/ColorPanels.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/Frames.h"
#include "ui/figures/LayerPanel.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectField.h"
#include "mainlib/ScreenOutput.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

GROUP_DEFECT_OPENER gDefectOpener = nullptr;

}  // namespace

void SetFiguresPanelDefectOpener(GROUP_DEFECT_OPENER open)
{
    gDefectOpener = open;
}

const HookEntry kHookFiguresPanelDefectOpener("FiguresPanelDefectOpener", [] { return gDefectOpener != nullptr; });

namespace {

constexpr int kFiguresPanelWidth = 256;
constexpr int kFiguresPanelHeight = 196;
constexpr int kColorWidth = 112;
constexpr int kColorHeight = 168;
constexpr int kFiguresPanelAltFlags = 0x30;
// A mask, not a single value: either bit in a drop call's flags means the drag is still going on,
// so 0x4 gives only a cursor and 0x2 lets the drop through.
constexpr int kFiguresPanelHeldButtons = 0x5;

// Types of the figure list besides the figures: 3D inclusions and the
// model and defect-finder objects.
constexpr int kListedTypes[] = {0x0E02, 0x1E03, 0x1B01, 0x1C00, 0x1D80};
// fillFigures takes this type from ProcessObjectsRoot and skips it under FiguresRoot, so an object
// linked to both roots gets one row, not two.
constexpr int kProcessObjectType = 0x0540;

// Wider than IsFigure: an object of a listed type passes here and may still be refused where a
// FIGURE_ENTRY is needed, as in singleSelectedFigure. Null is rejected first.
bool IsListedFigure(const OBJECT* object)
{
    if (!object)
        return false;
    if (IsFigure(object) || IsInclusion3D(object))
        return true;
    const int type = object->getType();
    return type == kProcessObjectType || std::find(std::begin(kListedTypes), std::end(kListedTypes), type) != std::end(kListedTypes);
}

bool Listed(const LIST_MODEL* model, const OBJECT* object)
{
    for (LIST_NODE* n = model->first(); n; n = n->next)
        if (n->getObject() == object)
            return true;
    return false;
}

std::vector<FIGURES_PANEL*> FiguresPanels()
{
    return PanelsOfTypeAs<FIGURES_PANEL>(FIGURES_PANEL_TYPE);
}

bool AddToPanel(OBJECT* panel, OBJECT* object, bool refresh)
{
    return static_cast<FIGURES_PANEL*>(panel)->addObject(object, refresh);
}

void RefillAttached()
{
    for (FIGURES_PANEL* panel : FiguresPanels())
        panel->fillAttached();
}

void RefreshAll()
{
    for (FIGURES_PANEL* panel : FiguresPanels()) {
        panel->fillFigures();
        panel->fillAttached();
    }
}

int FiguresPanelStartListDrag(void* model)
{
    // The dragged object is the whole list model, not its selected rows; Drop recognises it by
    // LIST_MODEL_TYPE and Gather picks out the selection.
    StartDrag(static_cast<OBJECT*>(model));
    return 1;
}

void FiguresPanelSelectionChanged(void* panel)
{
    static_cast<FIGURES_PANEL*>(panel)->fillAttached();
}

void ActivateAttached(void*, OBJECT* object)
{
    if (IsLayer(object))
        OpenLayerPanel(static_cast<OBJECT_LAYER*>(object));
    else if (IsGroupDefect(object) && gDefectOpener)
        gDefectOpener(static_cast<GROUP_DEFECT*>(object));
}

void ActivateFigure(void*, OBJECT* object)
{
    if (IsFigure(object))
        OpenPolyhedronColorPanel(static_cast<FIGURE_ENTRY*>(object));
}

// The objects of a drop, kept by links until the deferred call ran.
OBJECT* Gather(OBJECT* dragged)
{
    // Records the selection at the moment of the drop: the handler runs later, and by then the
    // rows may be cleared or selected differently.
    auto* holder = new OBJECT(0);
    auto* model = static_cast<LIST_MODEL*>(dragged);
    for (LIST_NODE* n = model->firstSelected(); n; n = model->nextSelected(n))
        if (OBJECT* object = n->getObject())
            LinkObjects(holder, object);
    return holder;
}

void FiguresDropped(void* data)
{
    auto* holder = static_cast<OBJECT*>(data);
    for (OBJECT* object : LinkTargets(holder)) {
        if (!IsListedFigure(object))
            continue;
        {
            // The lock covers only the search and ends with this inner block, before LinkObjects
            // and NotifyColorPanels run. An object already under the root is skipped, so dropping
            // it twice adds no second link.
            LINK_LOCK lock;
            if (FindLinkTo(&FiguresRoot, object))
                continue;
        }
        LinkObjects(&FiguresRoot, object);
        NotifyColorPanels(object, false);
    }
    RefreshAll();
    TakeFromRecycler(holder);
}

void AttachedDropped(void* data)
{
    auto* holder = static_cast<OBJECT*>(data);
    // Collects the objects that NotifyColorPanels reports as taken, so that only those are passed
    // to TakeFromRecycler below.
    auto* taken = new OBJECT(0);
    for (OBJECT* object : LinkTargets(holder))
        if ((IsGroupDefect(object) || IsLayer(object)) && NotifyColorPanels(object, false))
            LinkObjects(taken, object);
    RefreshAll();
    TakeFromRecycler(taken);
    delete taken;
}

// Shared by both lists; only the deferred routine differs. Returns 0 for anything but a list
// model, and 1 both while hovering and after a real drop.
int Drop(DROP_AREA* area, OBJECT* dragged, int flags, DEFERRED_ROUTINE routine)
{
    if (!dragged || dragged->getType() != LIST_MODEL_TYPE)
        return 0;
    if (flags & kFiguresPanelHeldButtons) {
        SetMouseCursor(GetDropCursor(0));
        return 1;
    }
    (void)area;
    OBJECT* holder = Gather(dragged);
    // The work is posted, not done here, so the lists aren't cleared and rebuilt while the drop
    // call is still using the dragged model.
    PostCallEx(routine, nullptr, holder, 1);
    return 1;
}

void AnimateItem(void* panel)
{
    DesktopWindow* w = static_cast<FIGURES_PANEL*>(panel)->getWindow();
    w->setLayer(w->layer == 0 ? 1 : 0);
    RepaintDesktop();
}

void ShowLayersItem(void* panel)
{
    auto* p = static_cast<FIGURES_PANEL*>(panel);
    p->options ^= FIGURES_SHOW_LOADED_LAYERS;
    p->fillAttached();
}

// The panel's figure expressed in its own frame: world -> figure.
CONFORM IntoFrameOf(FIGURE_ENTRY* figure)
{
    // The ~ inverts the placement. With a figure moved by (10, 0, 0), a world point (12, 0, 0)
    // comes out as (2, 0, 0). A figure without a placed polyhedron uses a default BASIS.
    return ~CONFORM(figure->placed ? figure->placed->placement : BASIS());
}

}  // namespace

// ---- FIGURES_PANEL -------------------------------------------------------------------------

FIGURES_PANEL::FIGURES_PANEL(int x, int y) : EDIT_PANEL(nullptr, x, y, kFiguresPanelWidth, kFiguresPanelHeight, "FIGURES")
{
    figures = std::make_unique<LIST_MODEL>();
    attached = std::make_unique<LIST_MODEL>();
    figureList = std::make_unique<LIST_CONTROL>(this, 10, 34, 118, 8, nullptr);
    figureList->setModel(figures.get());
    figureList->setCallback(&FiguresPanelSelectionChanged, this);
    figureList->setActivateCallback(&ActivateFigure, this);
    attachedList = std::make_unique<LIST_CONTROL>(this, 130, 34, 118, 8, nullptr);
    attachedList->setModel(attached.get());
    attachedList->setActivateCallback(&ActivateAttached, this);
    figureDrop = std::make_unique<DROP_AREA>(window, 8, 32, 118, 124);
    figureDrop->setHandler(&DropOnFigureList);
    figureDrop->setTarget(this);
    attachedDrop = std::make_unique<DROP_AREA>(window, 128, 32, 118, 124);
    attachedDrop->setHandler(&DropOnAttachedList);
    attachedDrop->setTarget(this);
    figureDrag = new IMAGE_BUTTON(window, nullptr, 8, 164, 102, 24, &FiguresPanelStartListDrag, nullptr, nullptr, figures.get());
    figureDrag->tipText = "Drag the selected figures";
    attachedDrag = new IMAGE_BUTTON(window, nullptr, 128, 164, 102, 24, &FiguresPanelStartListDrag, nullptr, nullptr, attached.get());
    attachedDrag->tipText = "Drag the selected defects and layers";
    figureToggle = new TOGGLE_BUTTON(window, 0, 110, 164, 16, 24, &PressSelectAll, &PressSelectNone, figureList.get());
    figureToggle->tipText = "Select all figures or none";
    attachedToggle = new TOGGLE_BUTTON(window, 0, 230, 164, 16, 24, &PressSelectAll, &PressSelectNone, attachedList.get());
    attachedToggle->tipText = "Select all attached objects or none";
    for (BITMAP_CONTROL* c : {static_cast<BITMAP_CONTROL*>(figureDrag), static_cast<BITMAP_CONTROL*>(attachedDrag),
                              static_cast<BITMAP_CONTROL*>(figureToggle), static_cast<BITMAP_CONTROL*>(attachedToggle)})
        c->attach();
    fillFigures();
    fillAttached();
}

FIGURES_PANEL::~FIGURES_PANEL()
{
    SavePanelPosition(window, FIGURES_PANEL_TYPE);
    figureDrop.reset();
    attachedDrop.reset();
    // The list controls were given raw pointers to the models, so they go before the models do.
    figureList.reset();
    attachedList.reset();
    figures.reset();
    attached.reset();
}

int FIGURES_PANEL::getType() const
{
    return FIGURES_PANEL_TYPE;
}

void FIGURES_PANEL::fillSystemMenu(MENU* menu)
{
    menu->addItem(&AnimateItem, this, "Animate", window->layer == 0 ? MENU_ITEM_EMPHASISED : 0);
    menu->addSeparator();
    // The text names what a click will switch to, not the present state: with the option set only
    // loaded layers are listed, so the item offers to show all.
    menu->addItem(&ShowLayersItem, this,
                  (options & FIGURES_SHOW_LOADED_LAYERS) ? "Show all objects" : "Show main objects", 0);
    menu->addSeparator();
    EDIT_PANEL::fillSystemMenu(menu);
}

void FIGURES_PANEL::fillFigures()
{
    // Selection is remembered by object, since clear() drops the nodes. If A and B were selected
    // and B has left the root, A is selected again and B is forgotten. The saved pointers are only
    // compared, never followed.
    std::vector<OBJECT*> kept;
    for (LIST_NODE* n = figures->firstSelected(); n; n = figures->nextSelected(n))
        kept.push_back(n->getObject());
    figures->clear();
    for (OBJECT* object : LinkTargets(&FiguresRoot))
        if (IsListedFigure(object) && object->getType() != kProcessObjectType)
            figures->add(object);
    for (OBJECT* object : LinkTargets(&ProcessObjectsRoot))
        if (object->getType() == kProcessObjectType)
            figures->add(object);
    // Sets the node flags directly, so whoever calls this must also call fillAttached to bring the
    // second list in step.
    for (LIST_NODE* n = figures->first(); n; n = n->next)
        n->selected = std::find(kept.begin(), kept.end(), n->getObject()) != kept.end();
    figureList->refresh();
}

void FIGURES_PANEL::fillAttached()
{
    attached->clear();
    for (LIST_NODE* n = figures->firstSelected(); n; n = figures->nextSelected(n)) {
        OBJECT* figure = n->getObject();
        if (!IsFigure(figure))
            continue;
        for (OBJECT* child : Dependants(figure)) {
            // Defects are listed whatever the options say; layers are held back only if the option
            // bit is set and they aren't loaded.
            if (IsGroupDefect(child) ||
                (IsLayer(child) && (!(options & FIGURES_SHOW_LOADED_LAYERS) ||
                                    static_cast<OBJECT_LAYER*>(child)->isLoaded())))
                attached->add(child);
        }
    }
    attachedList->refresh();
}

FIGURE_ENTRY* FIGURES_PANEL::singleSelectedFigure() const
{
    LIST_NODE* first = figures->firstSelected();
    // A second selected row of any kind gives null, even if only one of them is a figure: an
    // attachment needs one clear parent.
    if (!first || figures->nextSelected(first) || !IsFigure(first->getObject()))
        return nullptr;
    return static_cast<FIGURE_ENTRY*>(first->getObject());
}

bool FIGURES_PANEL::addObject(OBJECT* object, bool refresh)
{
    bool taken = false;
    if (IsListedFigure(object)) {
        if (!Listed(figures.get(), object))
            figures->add(object);
        taken = true;
    } else if (IsLayer(object) || IsGroupDefect(object)) {
        // The parent is settled before the object is touched: with no single figure selected the
        // call returns here and nothing is converted, linked or refreshed.
        FIGURE_ENTRY* figure = singleSelectedFigure();
        if (!figure)
            return false;
        // Dropped layers and defects are turned from world coordinates into the figure's own,
        // because from here on they belong to it as children. For a defect the placement's flags
        // are passed on explicitly beside the new transform.
        const CONFORM into = IntoFrameOf(figure);
        if (IsGroupDefect(object)) {
            auto* defect = static_cast<GROUP_DEFECT*>(object);
            defect->placement = BASIS(into >> CONFORM(defect->placement), defect->placement.flags);
        } else {
            static_cast<OBJECT_LAYER*>(object)->setFromPlanes(into);
        }
        if (!LinkParentChild(figure, object))
            return false;
        if (IsLayer(object))
            static_cast<OBJECT_LAYER*>(object)->update();
        if (!Listed(attached.get(), object))
            attached->add(object);
        taken = true;
    }
    if (refresh) {
        figureList->refresh();
        fillAttached();
    }
    return taken;
}

FIGURES_PANEL* OpenFiguresPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, FIGURES_PANEL_TYPE);
    auto* panel = new FIGURES_PANEL(x - kFiguresPanelWidth / 2, y - 8);
    panel->show(1);
    return panel;
}

int DropOnFigureList(DROP_AREA* area, OBJECT* dragged, int flags)
{
    return Drop(area, dragged, flags, &FiguresDropped);
}

int DropOnAttachedList(DROP_AREA* area, OBJECT* dragged, int flags)
{
    return Drop(area, dragged, flags, &AttachedDropped);
}

void InstallFiguresPanelHooks()
{
    SetFiguresPanelAdd(&AddToPanel);
    SetFiguresPanelRefresh(&RefillAttached);
}

// ---- POLYHEDRON_COLOR_PANEL ----------------------------------------------------------------

namespace {

void SideMoved(void* panel)
{
    static_cast<POLYHEDRON_COLOR_PANEL*>(panel)->showColours();
}

void SideColourDropped(void* panel)
{
    static_cast<POLYHEDRON_COLOR_PANEL*>(panel)->sideColourChosen();
}

void EdgeColourDropped(void* panel)
{
    static_cast<POLYHEDRON_COLOR_PANEL*>(panel)->edgeColourChosen();
}

int ApplyAllClicked(void* panel)
{
    static_cast<POLYHEDRON_COLOR_PANEL*>(panel)->applyToAll();
    return 1;
}

void AngleChanged(void* panel)
{
    auto* p = static_cast<POLYHEDRON_COLOR_PANEL*>(panel);
    p->markEdgesByAngle(p->angle->getValue());
}

// The slider is given this value's address, so it lives at namespace scope and outlasts any panel.
const double kAngleStep = 1.0;

}  // namespace

POLYHEDRON_COLOR_PANEL::POLYHEDRON_COLOR_PANEL(int x, int y, FIGURE_ENTRY* target)
    : EDIT_PANEL(target, x, y, kColorWidth, kColorHeight, "COLOR")
{
    PLACED_POLYHEDRON* placed = target ? target->placed : nullptr;
    const int sides = placed ? placed->sideCount() : 0;
    const int bones = placed ? placed->boneCount() : 0;
    figureField = new OBJECT_FIELD(this, 8, 32, 96, target);
    figureField->attach();
    side = new INT_SLIDER(this, 8, 58, 40, 0);
    // Sliders count from 1 and the polyhedron from 0, hence the - 1 wherever a value is used. With
    // 57 sides the panel opens on side 57, index 56. A figure with no sides still gets the range 1
    // to 1.
    side->setRange(1, std::max(1, sides));
    side->setValue(std::max(1, sides));
    // The callback is given after the first setValue: a call to showColours at this point would
    // use swatches and an edge slider that don't exist yet.
    side->setCallback(&SideMoved, this);
    side->attach();
    sideColour = new COLOR_SWATCH(window, 68, 58, 36, 24);
    sideColour->setCallback(&SideColourDropped, this);
    edge = new INT_SLIDER(this, 8, 84, 40, 0);
    edge->setRange(1, std::max(1, bones));
    edge->setValue(std::max(1, bones));
    edge->setCallback(&SideMoved, this);
    edge->attach();
    edgeColour = new COLOR_SWATCH(window, 68, 84, 36, 24);
    edgeColour->setCallback(&EdgeColourDropped, this);
    baseColour = new COLOR_SWATCH(window, 8, 110, 24, 24);
    baseColour->setColor(placed ? placed->defaultColour : 0);
    applyAll = new BITMAP_CONTROL(window, 32, 110, 72, 24, &ApplyAllClicked, this);
    applyAll->setText("Apply to all");
    applyAll->tipText = "Every side in the base colour";
    applyAll->attach();
    angle = new NUMBER_SLIDER(this, 8, 136, 80, 0);
    angle->setRange(0, 180);
    angle->setStepSource(&kAngleStep);
    // 180 is the setting that marks nothing. It is set before the callback is, so this line can't
    // run markEdgesByAngle and reset the figure's colours.
    angle->setValue(180);
    angle->setCallback(&AngleChanged, this);
    angle->attach();
    showColours();
}

POLYHEDRON_COLOR_PANEL::~POLYHEDRON_COLOR_PANEL()
{
    SavePanelPosition(window, POLYHEDRON_COLOR_PANEL_TYPE);
}

int POLYHEDRON_COLOR_PANEL::getType() const
{
    return POLYHEDRON_COLOR_PANEL_TYPE;
}

const char* POLYHEDRON_COLOR_PANEL::getTypeName() const
{
    return "POLYHEDRON_COLOR_PANEL";
}

FIGURE_ENTRY* POLYHEDRON_COLOR_PANEL::figure()
{
    // Read from the field on each call, not stored, so the other methods check again before each
    // use. A non-null result also has a placed polyhedron with its geometry, which lets callers
    // follow both pointers without a test.
    OBJECT* object = figureField->getObject();
    if (!IsFigure(object))
        return nullptr;
    auto* f = static_cast<FIGURE_ENTRY*>(object);
    return f->placed && f->placed->polyhedron ? f : nullptr;
}

void POLYHEDRON_COLOR_PANEL::showColours()
{
    FIGURE_ENTRY* f = figure();
    if (!f)
        return;
    const int s = f->placed->sideColour(side->getValue() - 1);
    const int e = f->placed->boneMark(edge->getValue() - 1);
    sideColour->setColor(s);
    edgeColour->setColor(e);
    side->setColors(s, s, s, s);
    edge->setColors(e, e, e, e);
    sideColour->redraw();
    edgeColour->redraw();
}

void POLYHEDRON_COLOR_PANEL::sideColourChosen()
{
    FIGURE_ENTRY* f = figure();
    if (!f)
        return;
    const int i = side->getValue() - 1;
    if (f->placed->sideColour(i) != sideColour->getColor())
        f->placed->setSideColour(i, sideColour->getColor());
    showColours();
    QueueObjectStateUpdate(f);
}

void POLYHEDRON_COLOR_PANEL::edgeColourChosen()
{
    FIGURE_ENTRY* f = figure();
    if (!f)
        return;
    f->placed->setBoneMark(edge->getValue() - 1, edgeColour->getColor());
    showColours();
    QueueObjectStateUpdate(f);
}

void POLYHEDRON_COLOR_PANEL::applyToAll()
{
    FIGURE_ENTRY* f = figure();
    if (!f)
        return;
    f->placed->resetColours(baseColour->getColor());
    showColours();
    QueueObjectStateUpdate(f);
}

void POLYHEDRON_COLOR_PANEL::markEdgesByAngle(double degrees)
{
    FIGURE_ENTRY* f = figure();
    if (!f)
        return;
    PLACED_POLYHEDRON* placed = f->placed;
    const POLYHEDRON* p = placed->polyhedron;
    placed->resetColours(baseColour->getColor());
    // The dihedral angle is 180 minus the angle between the outward normals, so the test becomes
    // one of cosines. On a cube the normals give 0: at 80 degrees the limit is cos 100 = -0.17 and
    // the edges are marked, at 120 it is cos 60 = 0.5 and they aren't. At 180 the limit is 1,
    // which unit normals don't exceed.
    const double limit = std::cos((180.0 - degrees) * M_PI / 180.0);
    for (int b = 0; b < p->boneCount; ++b) {
        const POLY_BONE& bone = p->bones[b];
        // An index at or past the side count names no side in the array, so such an edge has no
        // angle to measure and gets no mark. With 12 sides, index 11 is used and 12 is skipped.
        if (bone.firstSide >= p->sideCount || bone.secondSide >= p->sideCount)
            continue;
        const PLANE& a = p->sides[bone.firstSide].plane;
        const PLANE& c = p->sides[bone.secondSide].plane;
        if ((a.normal | c.normal) > limit)
            placed->setBoneMark(b, edgeColour->getColor());
    }
    showColours();
    QueueObjectStateUpdate(f);
}

POLYHEDRON_COLOR_PANEL* OpenPolyhedronColorPanel(FIGURE_ENTRY* figure)
{
    if (!figure)
        return nullptr;
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, POLYHEDRON_COLOR_PANEL_TYPE);
    auto* panel = new POLYHEDRON_COLOR_PANEL(x - kColorWidth / 2, y - 8, figure);
    panel->show(1);
    return panel;
}
