/*
 * Shows the plane offset of one side of a figure and makes a new figure with that offset changed.
 * Get and Set share one check of the chosen figure and side number, which reports on the terminal
 * what is lacking. Set leaves the chosen figure as it is: it cuts a new body from the side planes
 * and gives it the same placement.
 */
#include "Toy/PolyEditPanel.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"

#include <cmath>

namespace {

int PressPolyEditGet(void* panel)
{
    static_cast<POLY_EDIT_PANEL*>(panel)->get();
    return 1;
}

int PressPolyEditSet(void* panel)
{
    static_cast<POLY_EDIT_PANEL*>(panel)->set();
    return 1;
}

NUMBER_EDIT* Field(EDIT_PANEL* panel, int y, int decimals)
{
    auto* edit = new NUMBER_EDIT(panel, 72, y, 80);
    edit->setDecimals(decimals);
    edit->setValue(0);
    edit->attach();
    return edit;
}

}  // namespace

POLY_EDIT_PANEL::POLY_EDIT_PANEL() : EDIT_PANEL(nullptr, 700, 200, 160, 210, "Poly Edit")
{
    labels[0] = new TEXT_LABEL(window, 10, 34, "Poly");
    labels[1] = new TEXT_LABEL(window, 10, 60, "Side");
    labels[2] = new TEXT_LABEL(window, 10, 86, "Dist");
    figure = new OBJECT_COMBO(this, 72, 30, 80);
    figure->addFilter(&IsFigure);
    figure->attach();
    sideNumber = Field(this, 56, 0);
    offset = Field(this, 82, 4);
    getButton = MakeCaptionButton(window, 10, 180, 48, 22, "Get", &PressPolyEditGet, this,
                                  "Show the offset of the side's plane");
    setButton = MakeCaptionButton(window, 100, 180, 48, 22, "Set", &PressPolyEditSet, this,
                                  "A new fragment with the side's plane at the offset");
}

POLY_EDIT_PANEL::~POLY_EDIT_PANEL() = default;

// Writes the side index only on success; with a null result the caller's value is untouched and
// the message has already been printed.
FIGURE_ENTRY* POLY_EDIT_PANEL::chosenSide(int& side) const
{
    OBJECT* object = figure->getObject();
    auto* chosen = object && IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object) : nullptr;
    if (!chosen || !chosen->placed || !chosen->placed->polyhedron) {
        TerminalTextOut << "No polyhedron" << endl;
        return nullptr;
    }
    // The field counts sides from 1: 3.7 is cut to 3 and gives index 2, while 0 gives -1 and is
    // refused. The range is tested on the double, so a NaN is refused too and the cast stays in
    // range.
    const double k = std::trunc(sideNumber->getValue()) - 1;
    if (!(k >= 0 && k < chosen->placed->polyhedron->sideCount)) {
        TerminalTextOut << "No side" << endl;
        return nullptr;
    }
    side = static_cast<int>(k);
    return chosen;
}

void POLY_EDIT_PANEL::get()
{
    int side = 0;
    FIGURE_ENTRY* chosen = chosenSide(side);
    if (chosen)
        offset->setValue(chosen->placed->polyhedron->sides[side].plane.d);
}

FIGURE_ENTRY* POLY_EDIT_PANEL::set()
{
    int side = 0;
    FIGURE_ENTRY* chosen = chosenSide(side);
    if (!chosen)
        return nullptr;
    auto* fragment = new POLYHEDRON_ENTRY(RebuildWithSideOffset(*chosen->placed->polyhedron, side, offset->getValue()));
    fragment->placed->placement = chosen->placed->placement;
    fragment->update();
    // Comes last, so whoever is told of the new figure finds it placed and updated.
    AnnounceObjectCreated(fragment);
    return fragment;
}

// Starts from a cube and cuts it by every side plane in turn, with the offset replaced for side k.
// Vertices and edges around the moved side are therefore worked out afresh, not shifted. Cutting
// only removes material, so the result cannot reach beyond the starting cube. An index that
// matches no side rebuilds the shape with its own planes.
POLYHEDRON* RebuildWithSideOffset(const POLYHEDRON& polyhedron, int k, double offset)
{
    BODY body, spare;
    MakeCubeBody(body, 100);
    for (int i = 0; i < polyhedron.sideCount; ++i) {
        // A copy, so the offset is changed for this cut and not in the source polyhedron.
        PLANE plane = polyhedron.sides[i].plane;
        if (i == k)
            plane.d = offset;
        body.cutByPlane(plane, spare, 0);
    }
    return BodyToPolyhedron(body);
}

POLY_EDIT_PANEL* OpenPolyEditPanel()
{
    auto* panel = new POLY_EDIT_PANEL;
    RepaintDesktop();
    panel->show(1);
    return panel;
}
