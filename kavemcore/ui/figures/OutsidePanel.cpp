/*
 * Tells whether one figure's vertices all lie inside another's polyhedron and shows the answer in
 * a panel with two object fields. A choice in either field, awake, opening the panel and
 * RefreshOutsidePanels all end in recompute, which runs the test when both fields hold a figure
 * with a polyhedron and touches the result box only on a change. The record keeps just the two
 * references, so awake works the result out again after read has filled the fields.
 */
#include "ui/figures/OutsidePanel.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronConvexity.h"
#include "optimise/DistanceCaches.h"
#include "document/Figures.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "ui/toolkit/ObjectCombo.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/Widgets.h"

#include <cstring>
#include <vector>

namespace {

constexpr char kOutsidePanelTag[4] = {'O', 'u', 't', '1'};
constexpr int kDistanceCacheSize = 64;

int OutsidePanelAcceptFigure(const OBJECT* object)
{
    return IsFigure(object);
}

FIGURE_ENTRY* PlacedFigure(OBJECT* object)
{
    if (!IsFigure(object))
        return nullptr;
    auto* figure = static_cast<FIGURE_ENTRY*>(object);
    return figure->placed && figure->placed->polyhedron ? figure : nullptr;
}

void Chosen(void* panel, OBJECT*)
{
    static_cast<OUTSIDE_PANEL*>(panel)->recompute();
}

OBJECT* NewOutsidePanel()
{
    return new OUTSIDE_PANEL;
}

}  // namespace

// Both figures need a placement record and a polyhedron, as nothing is checked here; recompute
// gets them through PlacedFigure.
int TestDiamondInsideCrystal(FIGURE_ENTRY* crystal, FIGURE_ENTRY* diamond)
{
    const POLYHEDRON* body = crystal->placed->polyhedron;
    POLYHEDRON* stone = diamond->placed->polyhedron;
    // Takes a point from the diamond's own frame to the crystal's, so the cache can be built from
    // the crystal's vertices as stored, whatever its placement.
    const CONFORM toCrystal = (~CONFORM(crystal->placed->placement)) >> CONFORM(diamond->placed->placement);
    DistanceCache cache(body, kDistanceCacheSize);
    // One byte per bone; the extra one keeps the buffer non-empty when there are no bones.
    std::vector<uint8_t> flags(stone->boneCount + 1u);
    // One test of the origin can settle a convex diamond early. Passing it proves nothing, so the
    // vertices still follow.
    if (IsPolyhedronConvex(*stone, flags.data()) && !cache.isInside(toCrystal(DEVORU(0, 0, 0))))
        return OUTSIDE_OUTSIDE;
    for (int i = 0; i < stone->vertexCount; ++i)
        if (!cache.isInside(toCrystal(stone->vertices[i])))
            return OUTSIDE_OUTSIDE;
    return OUTSIDE_INSIDE;
}

OUTSIDE_PANEL::OUTSIDE_PANEL(int x, int y) : EDIT_PANEL(nullptr, x, y, 112, 136, "OUTSIDE")
{
    build();
}

OUTSIDE_PANEL::OUTSIDE_PANEL() : EDIT_PANEL()
{
    build();
}

void OUTSIDE_PANEL::build()
{
    crystal = new OBJECT_COMBO(this, 8, 32, 96);
    diamond = new OBJECT_COMBO(this, 8, 56, 96);
    for (OBJECT_COMBO* field : {crystal, diamond}) {
        field->addFilter(&OutsidePanelAcceptFigure);
        field->setSelectCallback(&Chosen, this);
        field->attach();
    }
    result = new BITMAP_CONTROL(getWindow(), 8, 80, 96, 48);
    result->flags |= WIDGET_DISABLED;
    result->setText("");
    result->attach();
}

int OUTSIDE_PANEL::getType() const
{
    return OUTSIDE_PANEL_TYPE;
}

const char* OUTSIDE_PANEL::getTypeName() const
{
    return "OUTSIDE_PANEL";
}

int OUTSIDE_PANEL::getSize(STREAM& stream)
{
    // The 4 is the tag. This sum must match what write puts out.
    return EDIT_PANEL::getSize(stream) + 4 + stream.sizeofObjectRef(diamond->getObject()) +
           stream.sizeofObjectRef(crystal->getObject());
}

void OUTSIDE_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kOutsidePanelTag, 4);
    // The diamond goes before the crystal, and read takes them in the same order.
    stream.writeObjectRef(diamond->getObject());
    stream.writeObjectRef(crystal->getObject());
}

void OUTSIDE_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);
    OBJECT* stone = nullptr;
    OBJECT* body = nullptr;
    stream.readObjectRef(stone);
    stream.readObjectRef(body);
    // A reference that no longer gives a figure leaves its field empty.
    diamond->select(IsFigure(stone) ? stone : nullptr, false, false);
    crystal->select(IsFigure(body) ? body : nullptr, false, false);
}

void OUTSIDE_PANEL::awake()
{
    crystal->updateText();
    diamond->updateText();
    EDIT_PANEL::awake();
    recompute();
}

const char* OUTSIDE_PANEL::resultText() const
{
    const char* text = result->getText();
    return text ? text : "";
}

void OUTSIDE_PANEL::recompute()
{
    FIGURE_ENTRY* body = PlacedFigure(crystal->getObject());
    FIGURE_ENTRY* stone = PlacedFigure(diamond->getObject());
    const char* text;
    int state;
    // The crystal is looked at first, so two empty fields give "Not crystal".
    if (!body) {
        text = "Not crystal";
        state = OUTSIDE_INSIDE;
    } else if (!stone) {
        text = "Not diamond";
        state = OUTSIDE_INSIDE;
    } else {
        state = TestDiamondInsideCrystal(body, stone);
        text = state == OUTSIDE_INSIDE ? "INSIDE" : "OUTSIDE";
    }
    // Three of the texts share state 0, so the state alone would miss a change from "Not diamond"
    // to "INSIDE". The initial -1 lets the first call through.
    if (state == state_ && std::strcmp(text, resultText()) == 0)
        return;
    state_ = state;
    result->setState(state == OUTSIDE_OUTSIDE ? WIDGET_PRESSED : 0);
    result->setText(text);
    result->redraw();
}

OUTSIDE_PANEL* OpenOutsidePanel(OBJECT* object)
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    auto* panel = new OUTSIDE_PANEL(x - 56, y - 8);
    if (IsFigure(object))
        panel->crystal->select(object, false, false);
    panel->recompute();
    panel->show(1);
    return panel;
}

void RefreshOutsidePanels()
{
    for (OBJECT* panel : PanelsOfType(OUTSIDE_PANEL_TYPE))
        static_cast<OUTSIDE_PANEL*>(panel)->recompute();
}

void RegisterOutsidePanelType()
{
    RegisterObjectType(&NewOutsidePanel, OUTSIDE_PANEL_TYPE, "Outside", 0);
}
