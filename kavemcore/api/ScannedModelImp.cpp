// The scanned model.

#include "api/ScannedModelImp.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/ModelFill.h"
#include "api/ModelRecords.h"
#include "api/SolutionImp.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/PolyhedronTools.h"

#include <vector>

namespace Kavem {

// ---- FigureHolder ------------------------------------------------------------------------------

FigureHolder::FigureHolder(FIGURE_ENTRY* figure) : figure_(figure) {}

FigureHolder::~FigureHolder()
{
    if (!figure_)
        return;
    // The figure's group defects go with it (nothing else holds them once
    // the figure is off the figure list).
    std::vector<OBJECT*> defects;
    {
        // Deleting a defect during this walk could remove the link the loop steps on from, so
        // defects are only gathered here and deleted after the lock is released. The owner test
        // leaves out linked defects that belong to another figure.
        LINK_LOCK lock;
        for (OBJECT_LINK* link = FindLinked(figure_, &IsGroupDefect); link;
             link = FindNextLinked(&IsGroupDefect, link))
            if (FindOwnerFigure(link->target()) == figure_)
                defects.push_back(link->target());
    }
    for (OBJECT* defect : defects)
        delete defect;
    delete figure_;
}

void FigureHolder::free() { delete this; }

uint32_t FigureHolder::AddRef() { return static_cast<uint32_t>(++count_); }

uint32_t FigureHolder::Release()
{
    // The new count is kept in a local because free deletes this object, after which count_ can no
    // longer be read.
    const int32_t left = --count_;
    if (left == 0)
        free();
    return static_cast<uint32_t>(left);
}

// ---- Helpers -----------------------------------------------------------------------------------

namespace {

BASIS FigurePlacement(const FIGURE_ENTRY* figure)
{
    BASIS placement;
    figure->getBasis(placement);
    return placement;
}

// c's rotation after f's (renormalised), f's shift plus c's, f's scale
// times c's.
BASIS MovedPlacement(const CONFORM& c, const BASIS& f)
{
    // Zero shift and unit scale on both sides leave a pure rotation product, so the turn does not
    // swing f's shift around the world origin. Shift and scale combine separately: shift x 5 plus
    // 1 gives 6, scale 2 times 1.5 gives 3.
    const DEVORU zero = getZeroDevoru();
    const SPIN s = (CONFORM(c.spin, zero, 1.0) >> CONFORM(f.spin, zero, 1.0)).spin;
    return BASIS(s, f.shift + c.shift, f.scale * c.scale, f.flags);
}

// The motion that takes placement f to n: n after the inverse of f.
BASIS MotionBetween(const BASIS& f, const CONFORM& n)
{
    return BASIS(n, 0) >> BASIS(~static_cast<const CONFORM&>(f), 0);
}

CONFORM Identity() { return CONFORM(getIdentitySpin(), getZeroDevoru(), 1.0); }

}  // namespace

// ---- ScannedModelImp --------------------------------------------------------------------------

ScannedModelImp::ScannedModelImp(FIGURE_ENTRY* simple, FIGURE_ENTRY* model, FIGURE_ENTRY* model3)
    : holders_{nullptr, nullptr, nullptr}
{
    FIGURE_ENTRY* figures[3] = {simple, model, model3};
    for (int slot = 0; slot < 3; ++slot) {
        FigureHolder* shared = nullptr;
        // A figure given twice must share one holder, since two holders would each delete it. A
        // null entry gets an empty holder of its own, so holders_ has no null entry and other
        // methods call figure() unchecked. With A, null, A the first holder ends at count 2.
        for (int earlier = 0; earlier < slot && figures[slot]; ++earlier)
            if (figures[earlier] == figures[slot])
                shared = holders_[earlier];
        if (shared) {
            shared->AddRef();
            holders_[slot] = shared;
        } else {
            holders_[slot] = new FigureHolder(figures[slot]);
        }
        refill(static_cast<Slot>(slot));
    }
}

ScannedModelImp::~ScannedModelImp()
{
    for (FigureHolder* holder : holders_)
        holder->Release();
}

bool ScannedModelImp::queryOwn(const GUID& id, void** out)
{
    if (id == IID_ISerializable) {
        *out = static_cast<ISerializable*>(new ScannedModelRecord(this));
        return true;
    }
    if (id == IID_IKavemPlacement) {
        *out = static_cast<IKavemPlacement*>(new PlacementAdaptor(*this, *static_cast<IRefCount*>(this)));
        return true;
    }
    return false;
}

const GeometricModel* ScannedModelImp::getGeometricModel(int kind)
{
    // Kind 0 takes the coarsest slot that has a figure. The other kinds name one slot and do not
    // fall back, so the model returned may be a cleared one. The result points into models_, which
    // refill rewrites in place.
    switch (kind) {
    case 0:
        for (int slot = 0; slot < 3; ++slot)
            if (holders_[slot]->figure())
                return &models_[slot];
        return &models_[SIMPLE_SLOT];
    case 2:
    case 5:
        return &models_[MODEL_SLOT];
    case 3:
    case 6:
        return &models_[MODEL3_SLOT];
    default:
        return &models_[SIMPLE_SLOT];
    }
}

int ScannedModelImp::hitTest(const DEVORU& a, const DEVORU& b, int kind)
{
    FIGURE_ENTRY* figure = nullptr;
    if (kind == 2)
        figure = getOptimizationModel(MODEL);
    else if (kind == 3)
        figure = getOptimizationModel(MODEL3);
    else
        figure = getOptimizationModel(BEST_SIMPLE);
    return figure && FigureSideHit(*figure, b, a) >= 0 ? 1 : 0;
}

FIGURE_ENTRY* ScannedModelImp::getOptimizationModel(Type kind)
{
    FIGURE_ENTRY* simple = holders_[SIMPLE_SLOT]->figure();
    FIGURE_ENTRY* model = holders_[MODEL_SLOT]->figure();
    FIGURE_ENTRY* model3 = holders_[MODEL3_SLOT]->figure();
    // Kind 2 falls back to the finer figure, and the default searches from coarse to fine. Kinds 3
    // to 6 answer null when their slot is empty. The figure stays owned by its holder.
    switch (static_cast<int>(kind)) {
    case 2:
        return model ? model : model3;
    case 3:
    case 6:
        return model3;
    case 4:
        return simple;
    case 5:
        return model;
    default:
        return simple ? simple : model ? model : model3;
    }
}

void ScannedModelImp::destroy() { Release(); }

FIGURE_ENTRY* ScannedModelImp::bestFigure() const
{
    for (int slot = MODEL3_SLOT; slot >= SIMPLE_SLOT; --slot)
        if (FIGURE_ENTRY* figure = holders_[slot]->figure())
            return figure;
    return nullptr;
}

int ScannedModelImp::distinctFigures(FIGURE_ENTRY* out[3]) const
{
    int count = 0;
    for (FigureHolder* holder : holders_) {
        FIGURE_ENTRY* figure = holder->figure();
        if (!figure)
            continue;
        bool seen = false;
        // Slots may share a figure, and listing it twice would make callers move it twice. Entries
        // of out beyond the returned count are left unset.
        for (int i = 0; i < count; ++i)
            seen = seen || out[i] == figure;
        if (!seen)
            out[count++] = figure;
    }
    return count;
}

bool ScannedModelImp::getPlacement(CONFORM& out)
{
    const FIGURE_ENTRY* best = bestFigure();
    if (!best)
        return false;
    out = FigurePlacement(best);
    return true;
}

bool ScannedModelImp::setPlacement(const CONFORM& x)
{
    const FIGURE_ENTRY* best = bestFigure();
    if (!best)
        return false;
    return applyTransformation(MotionBetween(FigurePlacement(best), x));
}

bool ScannedModelImp::applyTransformation(const BASIS& m)
{
    FIGURE_ENTRY* figures[3];
    const int count = distinctFigures(figures);
    // Nothing here writes to models_; figureMoved is the method that copies a moved figure's
    // placement there.
    for (int i = 0; i < count; ++i)
        figures[i]->move(m);
    return count > 0;
}

bool ScannedModelImp::moveBy(const CONFORM& c)
{
    const FIGURE_ENTRY* best = bestFigure();
    if (!best)
        return false;
    // Unlike moveScannedModel, this derives one motion from the best figure and gives it to all,
    // so a rotation turns the whole set about the best figure's origin.
    const BASIS f = FigurePlacement(best);
    return applyTransformation(MotionBetween(f, MovedPlacement(c, f)));
}

bool ScannedModelImp::figureMoved(const FIGURE_ENTRY* figure)
{
    // A null figure would otherwise match each empty slot, and FigurePlacement would read through
    // it.
    if (!figure)
        return false;
    bool matched = false;
    for (int slot = 0; slot < 3; ++slot) {
        if (holders_[slot]->figure() == figure) {
            SetModelPlacement(models_[slot], FigurePlacement(figure));
            matched = true;
        }
    }
    return matched;
}

void ScannedModelImp::putHolder(Slot slot, FigureHolder* holder)
{
    // The new reference is taken first: if the slot already has this holder with a count of 1,
    // releasing first would delete it before it is stored again.
    holder->AddRef();
    holders_[slot]->Release();
    holders_[slot] = holder;
    refill(slot);
}

void ScannedModelImp::putFigureHolder(unsigned slots, FigureHolder* holder)
{
    for (int slot = SIMPLE_SLOT; slot <= MODEL3_SLOT; ++slot)
        if (slots & (1u << slot))
            putHolder(static_cast<Slot>(slot), holder);
}

void ScannedModelImp::replaceFigure(int kind, const POLYHEDRON& polyhedron, const CONFORM* placement)
{
    if (kind < 4 || kind > 6)
        return;
    const CONFORM where = placement ? *placement : Identity();
    auto* copy = new POLYHEDRON();
    polyhedron.copyTo(*copy);
    auto* figure = new POLYHEDRON_ENTRY(copy);
    delete figure->placed;
    figure->placed = new PLACED_POLYHEDRON(copy, BASIS(where, 0));
    auto* holder = new FigureHolder(figure);

    const Slot first = kind == 4 ? SIMPLE_SLOT : kind == 5 ? MODEL_SLOT : MODEL3_SLOT;
    putHolder(first, holder);
    // Finer slots that already have a figure keep it. For kind 4 with the other two empty, the
    // holder goes from count 1 to 4 and the final Release leaves 3, one per slot.
    for (int slot = first + 1; slot <= MODEL3_SLOT; ++slot)
        if (!holders_[slot]->figure())
            putHolder(static_cast<Slot>(slot), holder);
    holder->Release();
}

void ScannedModelImp::moveScannedModel(const CONFORM& t)
{
    FIGURE_ENTRY* figures[3];
    const int count = distinctFigures(figures);
    for (int i = 0; i < count; ++i) {
        // Each figure gets a motion from its own placement, so figures placed differently can
        // change their relative positions under a rotation or scale.
        const BASIS f = FigurePlacement(figures[i]);
        figures[i]->move(MotionBetween(f, MovedPlacement(t, f)));
    }
}

void ScannedModelImp::refill(Slot slot)
{
    GeometricModel& model = models_[slot];
    // Clearing comes before the test so that an empty slot shows no leftover geometry. A placed
    // record without a polyhedron still passes on its placement and colour.
    ClearModelGeometry(model);
    const FIGURE_ENTRY* figure = holders_[slot]->figure();
    if (!figure || !figure->placed)
        return;
    SetModelPlacement(model, FigurePlacement(figure));
    if (figure->placed->polyhedron)
        FillModelGeometry(model, *figure->placed->polyhedron);
    model.colour = PaletteIndexColour(figure->placed->defaultColour);
}

}  // namespace Kavem
