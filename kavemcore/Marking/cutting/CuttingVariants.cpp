/*
 * Cuts a rough polyhedron along the side planes of a diamond, scaled by a factor, and runs the
 * panel that starts such cuts. One table of side ranges feeds both the group buttons and the named
 * variants, and both paths end in ApplyCuttingVariant. That function carries the diamond into the
 * rough's coordinates, intersects, hands the result to the rough and then announces the change.
 * Each cut starts from the rough's present model, so the order of the cuts matters.
 */
#include "Marking/cutting/CuttingVariants.h"

#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/FigureCopies.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "mainlib/Desktop.h"
#include "ui/crystal/CrystalPanels.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/Widgets.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A run of consecutive side indices and the place of its button. The seven real groups cover sides
// 0 to 88 without gap or overlap; "All" has count 0, which gives an empty facet list and so
// selects the whole diamond.
struct CuttingGroup {
    const char* name;
    int first, count;
    int x, y;
};

// The side groups of the built-in round diamond.
const CuttingGroup kCuttingGroups[8] = {
    {"Crown", 0, 1, 8, 92},   {"Girdle", 57, 32, 8, 112}, {"UpSide", 9, 8, 8, 132},   {"DownSide", 49, 8, 8, 152},
    {"Clean1", 1, 8, 8, 172}, {"Clean2", 17, 16, 8, 192}, {"Clean3", 33, 16, 8, 212}, {"All", 0, 0, 128, 212},
};

// Indexes kCuttingGroups, so the order here must match the rows of that table.
enum CuttingGroupIndex {
    kCrown,
    kGirdle,
    kUpSide,
    kDownSide,
    kClean1,
    kClean2,
    kClean3,
    kAll
};

struct CuttingVariantRow {
    const char* name;
    int group;
    double factor;
};

// The row order is the order in which ">>" steps. The first girdle rows close in from 1.1 to 1.01,
// while a factor of 1.0 cuts on the facets themselves.
const CuttingVariantRow kRoundDiamondVariants[21] = {
    {"Crown +3%", kCrown, 1.03},    {"Girdle +10%", kGirdle, 1.1},  {"Girdle +5%", kGirdle, 1.05},
    {"Girdle +3%", kGirdle, 1.03},  {"Girdle +1%", kGirdle, 1.01},  {"Up +10%", kUpSide, 1.1},
    {"Down +10%", kDownSide, 1.1},  {"Up +3%", kUpSide, 1.03},      {"Down +3%", kDownSide, 1.03},
    {"Girdle +3%", kGirdle, 1.03},  {"Clean 1 +3%", kClean1, 1.03}, {"Clean 2 +3%", kClean2, 1.03},
    {"Clean 3 +3%", kClean3, 1.03}, {"Up 0%", kUpSide, 1.0},        {"Down 0%", kDownSide, 1.0},
    {"Girdle 0%", kGirdle, 1.0},    {"Clean 1 0%", kClean1, 1.0},   {"Clean 2 0%", kClean2, 1.0},
    {"Clean 3 0%", kClean3, 1.0},   {"All 1%", kAll, 1.01},         {"Release", kAll, 1.0},
};

// A button callback receives one pointer, so this pairs the panel with the group index; the panel
// keeps it and frees it in its destructor.
struct CuttingGroupButton {
    CUTTING_VARIANTS_PANEL* panel;
    int index;
};

int CuttingGroupPressed(void* argument)
{
    auto* b = static_cast<CuttingGroupButton*>(argument);
    CUTTING_VARIANTS_PANEL* p = b->panel;
    const CuttingGroup& g = kCuttingGroups[b->index];
    p->cutWithFacetGroup(g.first, g.count, p->factors[b->index]->getValue());
    return 1;
}

int CuttingStepForward(void* panel)
{
    static_cast<CUTTING_VARIANTS_PANEL*>(panel)->stepVariant(1);
    return 1;
}

int CuttingStepBack(void* panel)
{
    static_cast<CUTTING_VARIANTS_PANEL*>(panel)->stepVariant(-1);
    return 1;
}

void CuttingRoughChosen(void* panel, OBJECT* object)
{
    static_cast<CUTTING_VARIANTS_PANEL*>(panel)->roughChosen(object);
}

void CuttingListChosen(void* panel, OBJECT* object) { static_cast<CUTTING_VARIANTS_PANEL*>(panel)->listChosen(object); }

}  // namespace

// ---- Variants ----------------------------------------------------------------------------

int CUTTING_VARIANT::getType() const { return CUTTING_VARIANT_TYPE; }

const char* CUTTING_VARIANT::getName() const { return name_.c_str(); }

void CUTTING_VARIANT::setName(const char* name) { name_ = name ? name : ""; }

void CUTTING_VARIANT::setFacets(const uint16_t* indices, int count, double value)
{
    facets.assign(indices, indices + std::max(count, 0));
    factor = value;
}

void CUTTING_VARIANT::setFacetRange(int first, int count, double value)
{
    // First 9 and count 8 give sides 9 to 16. A count of 0 or less leaves the list empty, which
    // means the whole diamond.
    facets.resize(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < facets.size(); ++i)
        facets[i] = static_cast<uint16_t>(first + static_cast<int>(i));
    factor = value;
}

CUTTING_VARIANT_LIST::~CUTTING_VARIANT_LIST()
{
    for (CUTTING_VARIANT* v : variants)
        delete v;
}

int CUTTING_VARIANT_LIST::getType() const { return CUTTING_VARIANT_LIST_TYPE; }

const char* CUTTING_VARIANT_LIST::getName() const { return name_.c_str(); }

void CUTTING_VARIANT_LIST::setName(const char* name) { name_ = name ? name : ""; }

CUTTING_VARIANT* CUTTING_VARIANT_LIST::add(const char* name, int first, int count, double factor)
{
    auto* v = new CUTTING_VARIANT;
    v->setName(name);
    v->setFacetRange(first, count, factor);
    variants.push_back(v);
    return v;
}

int IsCuttingVariantList(const OBJECT* object)
{
    return object && object->getType() == CUTTING_VARIANT_LIST_TYPE ? 1 : 0;
}

CUTTING_VARIANT_LIST* MakeRoundDiamondVariants()
{
    auto* list = new CUTTING_VARIANT_LIST;
    list->setName("Round diamond");
    for (const CuttingVariantRow& row : kRoundDiamondVariants) {
        const CuttingGroup& g = kCuttingGroups[row.group];
        list->add(row.name, g.first, g.count, row.factor);
    }
    return list;
}

CONFORM PlacementInFrame(const BASIS& placement, const BASIS& frame)
{
    SPIN q = (~frame.spin) * placement.spin;
    SPIN::normalized(q, q);
    // The shift is turned back and divided by the frame's scale. Without rotation, a frame at x 10
    // with scale 2 sees a placement at x 14 with scale 1 at x 2 with scale 0.5.
    return CONFORM(q, (~frame.spin)(placement.shift - frame.shift) / frame.scale, placement.scale / frame.scale);
}

PLANE PlaneInFrame(const PLANE& plane, const CONFORM& map)
{
    const DEVORU n = map.spin(plane.normal);
    // Follows from planes written as n|x + d = 0. The plane x = 5 has d -5; with scale 0.5 and
    // shift x 2 it becomes -2.5 - 2 = -4.5, the plane x = 4.5.
    return PLANE(n, map.scale * plane.d - (map.shift | n));
}

void ApplyCuttingVariant(FIGURE_ENTRY* roughFigure, FIGURE_ENTRY* diamondFigure, const CUTTING_VARIANT& variant)
{
    if (!IsPolyhedronEntry(roughFigure) || !diamondFigure || !roughFigure->placed || !roughFigure->placed->polyhedron ||
        !diamondFigure->placed || !diamondFigure->placed->polyhedron)
        return;
    auto* r = static_cast<POLYHEDRON_ENTRY*>(roughFigure);
    BASIS br, bd;
    r->getBasis(br);
    diamondFigure->getBasis(bd);
    // The cut is done in the rough's own coordinates, so the result can keep the rough's placement
    // br.
    const CONFORM map = PlacementInFrame(bd, br);
    const POLYHEDRON& d = *diamondFigure->placed->polyhedron;
    const POLYHEDRON& roughModel = *r->placed->polyhedron;
    POLYHEDRON* result = nullptr;
    if (!variant.facets.empty()) {
        std::vector<PLANE> planes;
        for (uint16_t k : variant.facets) {
            if (k >= d.sideCount)
                continue;
            const PLANE& plane = d.sides[k].plane;
            // The factor multiplies the distance from the diamond's own origin, so it must be
            // applied before the map adds the shift: d -5 with 1.03 becomes -5.15.
            planes.push_back(PlaneInFrame(PLANE(plane.normal, plane.d * variant.factor), map));
        }
        if (!planes.empty())
            result = IntersectPolyhedronWithPlanes(roughModel, planes.data(), static_cast<int>(planes.size()));
        else {
            // Indices were given but none exists on this diamond: the rough keeps its shape
            // instead of being cut by the whole diamond.
            result = new POLYHEDRON();
            roughModel.copyTo(*result);
        }
    } else {
        POLYHEDRON grown;
        d.copyTo(grown);
        for (int i = 0; i < grown.vertexCount; ++i)
            grown.vertices[i] = map(variant.factor * grown.vertices[i]);
        // The vertices have moved, so the copied side planes no longer fit them and must be
        // rebuilt before the intersection.
        grown.computeSidePlanes();
        result = IntersectPolyhedra(roughModel, grown);
    }
    if (!result)
        result = new POLYHEDRON();
    auto* placed = new PLACED_POLYHEDRON(result, br);
    placed->defaultColour = r->placed->defaultColour;
    // Side colours are carried over by index, and only when the number of sides is unchanged;
    // otherwise the new model has just the default colour.
    if (r->placed->sideColours && result->sideCount == r->placed->sideCount())
        for (int i = 0; i < result->sideCount; ++i)
            placed->setSideColour(i, r->placed->sideColours[i]);
    // The old model's colours are read above, so the replacement comes after them; the updates
    // below need the new model in place.
    ReplaceFragmentModel(*r, placed);
    r->updateLayers();
    RaiseObjectChanged(r);
    RefreshCrystalPanels(r);
    QueueObjectStateUpdate(r);
}

int MoveListSelection(LIST_MODEL* model, int steps)
{
    LIST_NODE* node = model ? model->firstSelected() : nullptr;
    if (!node)
        return 0;
    // Cleared before the walk, so passing an end leaves nothing selected and the next call answers
    // 0 at once. With steps 0 the same node is selected again.
    node->selected = 0;
    for (int i = 0; node && i < std::abs(steps); ++i)
        node = steps > 0 ? node->next : node->previous;
    if (!node)
        return 0;
    node->selected = 1;
    return 1;
}

// ---- Panel -------------------------------------------------------------------------------

CUTTING_VARIANTS_PANEL::CUTTING_VARIANTS_PANEL(int x, int y)
{
    setRect(x - 128, y - 8, 256, 256);
    setTitle("Cutting");
    DesktopWindow* w = getWindow();
    rough = new OBJECT_COMBO(this, 8, 32, 118);
    rough->addFilter(&IsFigure);
    rough->setSelectCallback(&CuttingRoughChosen, this);
    rough->attach();
    diamond = new OBJECT_COMBO(this, 8, 52, 118);
    diamond->addFilter(&IsDiamondEntry);
    diamond->attach();
    list = new OBJECT_COMBO(this, 128, 32, 120);
    list->addFilter(&IsCuttingVariantList);
    list->setSelectCallback(&CuttingListChosen, this);
    list->attach();
    model = new LIST_MODEL();
    variants = new LIST_CONTROL(this, 130, 54, 118, 6, nullptr);
    variants->setModel(model);
    forward = new BUTTON(w, 8, 72, 48, 20, nullptr, &CuttingStepForward, this);
    forward->setText(">>");
    forward->tipText = "Cut with the selected variant and select the next one";
    forward->attach();
    back = new BUTTON(w, 56, 72, 48, 20, nullptr, &CuttingStepBack, this);
    back->setText("<<");
    back->tipText = "Cut with the selected variant and select the one before";
    back->attach();
    for (int i = 0; i < 8; ++i) {
        const CuttingGroup& g = kCuttingGroups[i];
        auto* arg = new CuttingGroupButton{this, i};
        groupArguments_[i] = arg;
        groups[i] = new BUTTON(w, g.x, g.y, 64, 20, nullptr, &CuttingGroupPressed, arg);
        groups[i]->setText(g.name);
        groups[i]->tipText = "Cut the rough along this facet group, pushed out by the factor beside it";
        groups[i]->attach();
        // Places the field just right of its 64 wide button: 8 + 64 + 1 = 73, and 193 for "All" at
        // 128.
        factors[i] = new NUMBER_EDIT(this, g.x == 8 ? 73 : 193, g.y, 47);
        factors[i]->setHeight(20);
        factors[i]->setValue(1.0);
        factors[i]->attach();
    }
    roundDiamond = MakeRoundDiamondVariants();
    // Comes last because listChosen, the select callback, uses model and variants, which must
    // exist by then.
    list->selectByUser(roundDiamond);
}

CUTTING_VARIANTS_PANEL::~CUTTING_VARIANTS_PANEL()
{
    delete variants;
    delete model;
    for (void* arg : groupArguments_)
        delete static_cast<CuttingGroupButton*>(arg);
    // Freed after the control and the model, which was filled with this list's variants.
    delete roundDiamond;
}

void CUTTING_VARIANTS_PANEL::roughChosen(OBJECT* object)
{
    if (!IsFigure(object) || IsPolyhedronEntry(object))
        return;
    // ApplyCuttingVariant accepts only polyhedron entries as the rough, so another kind of figure
    // is replaced in the combo by a polyhedron copy, and the cuts go to that copy.
    POLYHEDRON_ENTRY* copy = MakePolyhedronEntryCopy(static_cast<FIGURE_ENTRY*>(object));
    rough->removeFromHistory(object);
    rough->select(copy, false, false);
    rough->updateText();
}

void CUTTING_VARIANTS_PANEL::listChosen(OBJECT* object)
{
    // Emptied first, so an object that is no variant list, or null, leaves an empty list.
    model->clear();
    if (IsCuttingVariantList(object))
        for (CUTTING_VARIANT* v : static_cast<CUTTING_VARIANT_LIST*>(object)->variants)
            model->add(v);
    variants->refresh();
}

void CUTTING_VARIANTS_PANEL::cutWithFacetGroup(int first, int count, double factor)
{
    OBJECT* r = rough->getObject();
    OBJECT* d = diamond->getObject();
    if (!IsFigure(r) || !IsFigure(d))
        return;
    // Written as a negated comparison so that a value that is not a number is caught too.
    if (!(factor >= 0.0001))
        factor = 0.0001;
    CUTTING_VARIANT variant;
    variant.setFacetRange(first, count, factor);
    ApplyCuttingVariant(static_cast<FIGURE_ENTRY*>(r), static_cast<FIGURE_ENTRY*>(d), variant);
}

void CUTTING_VARIANTS_PANEL::stepVariant(int steps)
{
    LIST_NODE* node = model->firstSelected();
    OBJECT* shown = node ? node->getObject() : nullptr;
    OBJECT* r = rough->getObject();
    OBJECT* d = diamond->getObject();
    if (!shown || shown->getType() != CUTTING_VARIANT_TYPE || !IsFigure(r) || !IsFigure(d))
        return;
    // The cut comes before the move, for "<<" as well: ">>" on "Girdle +10%" cuts with 1.1 and
    // then selects "Girdle +5%". On the last row, "Release" is applied and the selection runs out,
    // so further presses do nothing until a variant is selected again.
    ApplyCuttingVariant(static_cast<FIGURE_ENTRY*>(r), static_cast<FIGURE_ENTRY*>(d),
                        *static_cast<CUTTING_VARIANT*>(shown));
    MoveListSelection(model, steps);
    variants->refresh();
}

CUTTING_VARIANTS_PANEL* OpenCuttingVariantsPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    // Every call makes a new panel; one already open is not looked for.
    auto* panel = new CUTTING_VARIANTS_PANEL(x, y);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

void InstallCuttingVariantsItem()
{
    SetWorkspaceAction(
        "Cutting diamond...", [] { OpenCuttingVariantsPanel(); },
        "Cut a rough along a diamond's facet groups pushed out by factors");
}
