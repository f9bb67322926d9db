/*
 * Turns three typed sizes and a chosen solid into a new figure of the scene. The panel's run puts
 * the half sizes into a tree record and hands it to the creator in the chosen combo entry; the
 * creator finds the record, builds the polyhedron and wraps it in a figure. The rows of kSolids
 * tie it together: the combo entries point to them, and the lookup by name searches them.
 */
#include "Toy/GeomPanel.h"

#include "Geometry/ParameterBlocks.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "mainlib/Desktop.h"
#include "objects/ObjComp.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"

#include <cstring>
#include <memory>

namespace {

constexpr double kSmallestHalfSize = 1e-10;

// The solid's polyhedron from the record's half sizes, added as a figure.
template <POLYHEDRON* (*MAKE)(double, double, double)>
int AddSolid(TREE_NODE* record)
{
    // run passes a lone node of this type, so the search has to accept the starting node itself.
    TREE_NODE* found = record ? record->find(&GeomObjectType) : nullptr;
    if (!found)
        return 0;
    const double* h = found->doubles.get();
    auto* figure = new POLYHEDRON_ENTRY(MAKE(h[0], h[1], h[2]));
    figure->update();
    return 1;
}

// Fixes the fourth argument so that the ellipsoid maker fits the three-double parameter of
// AddSolid.
POLYHEDRON* MakeSphere(double a, double b, double c) { return MakeEllipsoidPolyhedron(a, b, c, 1000); }

struct Solid {
    const char* name;
    GEOM_SOLID_CREATOR creator;
};

// The entries of SolidGroup keep pointers to these rows, so the table must live as long as the
// program. The row order is the order in the combo.
const Solid kSolids[4] = {
    {"Cube", &AddSolid<&MakeBoxPolyhedron>},
    {"Octahedron", &AddSolid<&MakeOctahedronPolyhedron>},
    {"Pyramid", &AddSolid<&MakePyramidPolyhedron>},
    {"Sphere", &AddSolid<&MakeSphere>},
};

// The group and its components in list order; the components go first.
struct SolidGroup {
    OBJECT group;
    std::vector<std::unique_ptr<ObjComp>> entries;
    SolidGroup()
    {
        for (const Solid& solid : kSolids)
            entries.push_back(std::make_unique<ObjComp>(&group, const_cast<Solid*>(&solid), solid.name));
    }
    // The entries were built with the address of group, so they are destroyed while it still
    // exists.
    ~SolidGroup() { entries.clear(); }
};

int PressGeomRun(void* panel)
{
    static_cast<GEOM_PANEL*>(panel)->run();
    return 1;
}

}  // namespace

OBJECT* GeomSolidKinds()
{
    // Built on the first call and shared by every panel; callers borrow the pointer and must not
    // delete it.
    static SolidGroup solids;
    return &solids.group;
}

GEOM_SOLID_CREATOR GeomSolidCreator(const char* name)
{
    for (const Solid& solid : kSolids)
        if (name && std::strcmp(solid.name, name) == 0)
            return solid.creator;
    return nullptr;
}

GEOM_PANEL::GEOM_PANEL() : EDIT_PANEL(nullptr, 610, 160, 160, 168, "Geom Panel")
{
    DesktopWindow* w = window;
    const char* const names[3] = {"X size", "Y size", "Z size"};
    for (int i = 0; i < 3; ++i) {
        new TEXT_LABEL(w, 10, 32 + 26 * i, names[i]);
        sizes[i] = new NUMBER_EDIT(this, 72, 30 + 26 * i, 80);
        sizes[i]->setValue(6.0);
        sizes[i]->attach();
    }
    solidKind = new OBJECT_COMBO(this, 8, 108, 144);
    solidKind->attach();
    FillObjCompChooser(*solidKind, GeomSolidKinds());
    runButton = MakeCaptionButton(w, 8, 133, 144, 27, "Run", &PressGeomRun, this, "Add the chosen solid to the scene");
}

GEOM_PANEL::~GEOM_PANEL() = default;

void GEOM_PANEL::run()
{
    TREE_NODE record(&GeomObjectType);
    for (int i = 0; i < 3; ++i) {
        // A size of 6 gives 3; a size of 0 or -2 gives 1e-10, so no solid gets a zero or negative
        // extent from them.
        const double h = sizes[i]->getValue() / 2;
        record.doubles.get()[i] = h < kSmallestHalfSize ? kSmallestHalfSize : h;
    }
    OBJECT* chosen = solidKind->getObject();
    if (!IsObjComp(chosen))
        return;
    // The value is cast without a check, so the combo may hold only components whose value is a
    // kSolids row.
    const auto* solid = static_cast<const Solid*>(static_cast<ObjComp*>(chosen)->value());
    if (solid && solid->creator)
        solid->creator(&record);
}

int OpenGeomPanel(void*)
{
    auto* panel = new GEOM_PANEL;
    RepaintDesktop();
    panel->show(1);
    return 1;
}

void InstallGeomPanel() { SetWorkbenchPanelKind("Geom panel", &OpenGeomPanel); }
