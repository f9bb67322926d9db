// Placing diamonds by hand on the marking-out panel: stored diamonds and
// diamond figures dropped on the result view's diamond rows, palette
// colours dropped there, stored diamonds chosen in the Optimize page's
// diamond selectors; and the external basis that moves every solution.

#include "Marking/panel/MarkingOutPanel.h"

#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingResultView.h"
#include "Diamond/CuttingRegistry.h"
#include "crystal/ModelMatch.h"
#include "Photo/ObjectDrag.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/MainLoop.h"
#include "mainlib/TerminalOutput.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Modifier bits 4 and 5 (5: Alt): a reused figure keeps its placement.
constexpr int kPlacementKeepFlags = 0x30;

// Holds the panel by reference: a handler outliving it moves nothing.
class MARKING_EXTERNAL_BASIS final : public PLACEMENT_MOVER {
public:
    explicit MARKING_EXTERNAL_BASIS(MarkingOutPanel* panel) : panel_(panel) {}
    void move(const BASIS& motion) override
    {
        if (auto* panel = static_cast<MarkingOutPanel*>(panel_.get()))
            panel->applyExternalBasis(motion);
    }
    // The object is made with new in MarkingOutPanel::query, so whoever received the pointer must
    // call this once and not use the handler afterwards.
    void release() override { delete this; }

private:
    OBJECT_REF panel_;
};

// The cut's axis as its built shape gives it: the outward normal of its
// largest side (the table); +z for a model without sides.
DEVORU PlacementCutAxis(const DIAMOND_PRICE* cut)
{
    DEVORU axis(0, 0, 1);
    double largest = 0;
    // The null test comes first, so a missing model skips the loop and gets +z. The comparison
    // below is strict: of two sides with equal area the one met first is kept.
    for (int i = 0; cut && i < cut->sideCount; ++i) {
        if (!cut->sides[i].loop)
            continue;
        DEVORU centre;
        SideCentre(i, centre, *cut);
        const double area = SideArea(i, centre, *cut);
        if (area > largest) {
            largest = area;
            axis = cut->sides[i].plane.normal;
        }
    }
    return axis;
}

// A copy of a stored diamond with the slot's colour, or a new one from a
// diamond figure; null for anything else.
DIAMOND_STORAGE* PlacementCandidate(OBJECT* object, int k)
{
    if (IsDiamondStorage(object)) {
        // The clone leaves the dragged diamond's own colour alone. Both branches hand a new object
        // to the caller, who has to delete it.
        DIAMOND_STORAGE* copy = static_cast<DIAMOND_STORAGE*>(object)->clone();
        copy->colour = MARKING_MODEL::diamondColour(k);
        return copy;
    }
    if (IsDiamondEntry(object)) {
        auto* made = new DIAMOND_STORAGE;
        made->assignFromFigure(*static_cast<DIAMOND_ENTRY*>(object));
        return made;
    }
    return nullptr;
}

int PlacementNameCell(int row, void* panel, WINDOW_MOUSE_EVENT* event)
{
    auto* drag = dynamic_cast<DRAG_EVENT*>(event);
    if (!drag || !drag->object)
        return 0;
    const int b = drag->buttons;
    // Bit 0x100 is paired with button bit 1 and 0x400 with bit 4; the drop is carried out when the
    // high bit is set and its low bit is clear. So 0x100 performs it, while 0x101 just asks how
    // many objects the row would take.
    const bool performed = ((b & 0x100) && !(b & 1)) || ((b & 0x400) && !(b & 4));
    return static_cast<MarkingOutPanel*>(panel)->dropOnDiamondRow(row, drag->object, performed);
}

void PlacementSelector1(void* panel, OBJECT*)
{
    auto* p = static_cast<MarkingOutPanel*>(panel);
    p->takeDiamondFromStorage(p->fieldCombo("optimizeDiamond1"), 1);
}

void PlacementSelector2(void* panel, OBJECT*)
{
    auto* p = static_cast<MarkingOutPanel*>(panel);
    p->takeDiamondFromStorage(p->fieldCombo("optimizeDiamond2"), 2);
}

// The reference to the figure goes with its batch.
void PlacementFigureStateUpdate(void* reference)
{
    if (OBJECT* figure = static_cast<OBJECT_REF*>(reference)->get())
        RaiseObjectChanged(figure);
}

}  // namespace

void MarkingOutPanel::hookDiamondPlacement()
{
    if (resultView_)
        resultView_->setNameCellCallback(&PlacementNameCell, this);
    if (OBJECT_COMBO* c = fieldCombo("optimizeDiamond1"))
        c->setSelectCallback(&PlacementSelector1, this);
    if (OBJECT_COMBO* c = fieldCombo("optimizeDiamond2"))
        c->setSelectCallback(&PlacementSelector2, this);
}

// Mode 1 with a diamond puts d's cut into slot k, or adds a new diamond when the slot is empty;
// other modes and a null d go straight to the posted call. d is cloned on both paths and stays the
// caller's.
void MarkingOutPanel::placeDiamond(int k, DIAMOND_STORAGE* d, int mode)
{
    if (mode == 1 && d) {
        MARKING_MODEL* model = markingModel();
        if (DIAMOND_STORAGE* e = model->getStoredDiamond(k)) {
            DIAMOND_STORAGE* c = d->clone();
            // A cut pointing the other way: a half turn about the diamond's x.
            if ((PlacementCutAxis(e->model) | PlacementCutAxis(c->model)) < 0.99999) {
                SPIN half;
                half.w = 0;
                half.x = 1;
                half.y = 0;
                half.z = 0;
                // The quaternion (0, 1, 0, 0) is a turn of 180 degrees about x, which takes +z to
                // -z. As the right-hand factor it acts in the diamond's own frame, before the
                // existing placement.
                e->placement.spin = e->placement.spin * half;
            }
            // Just the model and the cut name change hands, so e keeps its colour and, apart from
            // the turn above, its placement. Swapping instead of copying the pointer keeps e and c
            // from holding the same model when both are deleted.
            std::swap(e->model, c->model);
            std::swap(e->cutName, c->cutName);
            delete c;
            model->assignToFigure(e, k);
            delete e;
        } else {
            MARKING* m = model->getMarking(false);
            // Counted before the addition: with two diamonds present the new one gets colour index
            // 2 and the name Diam 3. The slot number k plays no part here.
            const int n = m->diamondCount();
            DIAMOND_STORAGE* c = d->clone();
            c->colour = MARKING_MODEL::diamondColour(n);
            char name[32];
            std::snprintf(name, sizeof name, "Diam %i", n + 1);
            c->setName(name);
            m->addDiamond(c);
            m->updateName();
            model->setMarking(*m);
            delete m;
        }
    }
    PostCall(nullptr, nullptr, nullptr);
}

// The result is how many objects the row can use, 0 meaning refused, whether or not the drop is
// performed. With perform false the model is not changed.
int MarkingOutPanel::dropOnDiamondRow(int k, OBJECT* dropped, bool perform)
{
    if (!dropped)
        return 0;
    MARKING_MODEL* model = markingModel();
    if (dropped->getType() == COLOR_DRAG_OBJECT_TYPE) {
        if (!perform)
            return 1;
        if (DIAMOND_STORAGE* e = model->getStoredDiamond(k)) {
            e->colour = static_cast<COLOR_DRAG_OBJECT*>(dropped)->getColor();
            model->assignToFigure(e, k);
            delete e;
        }
        std::unique_ptr<MARKING> m(model->getMarking(false));
        model->setMarking(*m);
        return 1;
    }
    if (dropped->getType() != LIST_MODEL_TYPE)
        return 0;
    auto* list = static_cast<LIST_MODEL*>(dropped);
    // PlacementCandidate makes new objects even for a mere question, so the vector owns them until
    // return. With three usable nodes selected the answer is 3, but placeDiamond gets the first
    // one.
    std::vector<std::unique_ptr<DIAMOND_STORAGE>> counted;
    for (LIST_NODE* n = list->firstSelected(); n; n = list->nextSelected(n))
        if (DIAMOND_STORAGE* c = PlacementCandidate(n->getObject(), k))
            counted.emplace_back(c);
    if (perform && !counted.empty())
        placeDiamond(k, counted.front().get(), 1);
    return static_cast<int>(counted.size());
}

int MarkingOutPanel::takeDiamondFromStorage(OBJECT_COMBO* selector, int side)
{
    OBJECT* chosen = selector ? selector->getObject() : nullptr;
    if (!IsDiamondStorage(chosen))
        return 0;
    auto* stored = static_cast<DIAMOND_STORAGE*>(chosen);
    const std::vector<OBJECT*> history = selector->history();
    DIAMOND_ENTRY* figure = nullptr;
    BASIS kept = stored->placement;
    int keptColour = side == 1 ? 201 : 210;
    if (history.size() > 1 && IsDiamondEntry(history[1])) {
        figure = static_cast<DIAMOND_ENTRY*>(history[1]);
        if (figure->placed) {
            // Saved before assignToFigure writes into the same figure below; afterwards the old
            // position and colour could no longer be restored.
            kept = figure->placed->placement;
            keptColour = figure->placed->defaultColour;
        }
    } else {
        figure = MakeFigureForCutting(0);
        if (!figure)
            return 0;
    }
    const BASIS storedPlacement = stored->placement;
    stored->assignToFigure(*figure);
    stored->placement = storedPlacement;  // the figure's copy was made; the stored one stays
    if (figure->placed) {
        if (getkeyflags() & kPlacementKeepFlags)
            figure->placed->placement = kept;
        figure->placed->resetColours(keptColour);
    }
    RaiseObjectChanged(figure);
    figure->update();
    selector->removeFromHistory(stored);
    // Should this raise the select callback again, the nested call finds a figure instead of a
    // stored diamond and returns 0 at its first test.
    selector->selectByUser(figure);
    PostCall(&PlacementFigureStateUpdate, nullptr, new OBJECT_REF(figure));
    return 1;
}

void MarkingOutPanel::showObserverChoice(OBJECT* chosen)
{
    if (IsMarking(chosen)) {
        markingModel()->setMarking(*static_cast<MARKING*>(chosen));
    } else if (IsDiamondStorage(chosen)) {
        MARKING single;
        // The marking takes over the diamond it is given, so it gets a clone and the chosen one
        // stays with its owner.
        single.addDiamond(static_cast<DIAMOND_STORAGE*>(chosen)->clone());
        single.updateName();
        markingModel()->setMarking(single);
    }
}

int MarkingOutPanel::query(int id, void** out)
{
    if (id == QUERY_PLACEMENT_MOVER && out) {
        *out = static_cast<PLACEMENT_MOVER*>(new MARKING_EXTERNAL_BASIS(this));
        return 1;
    }
    return NAMED_PANEL::query(id, out);
}

void MarkingOutPanel::applyExternalBasis(const BASIS& b)
{
    if (std::fabs(b.scale - 1) > 0.00000001) {
        error_printf("Could not apply external basis due to magnifier is not 1 (%f).\n", b.scale);
        return;
    }
    std::vector<MARKING*> all;
    getSolutions(all);
    for (MARKING* m : all) {
        for (int i = 0; i < m->diamondCount(); ++i) {
            BASIS& p = m->getDiamond(i)->placement;
            // Applies the old placement first and b second. If b is a half turn about z with shift
            // (10, 0, 0), an old shift of (1, 0, 0) becomes (-1, 0, 0) + (10, 0, 0) = (9, 0, 0).
            // Bit 0 of the flags ends up set whatever the two inputs had.
            p = BASIS(b.spin * p.spin, b.scale * b.spin(p.shift) + b.shift, p.scale * b.scale, p.flags | b.flags | 1);
        }
        for (int i = 0; i < m->layerCount(); ++i)
            m->getLayer(i)->transform(b);
    }
}
