/*
 * Keeps one marking and the scene figures that show it in step, in both directions. A marking set
 * from outside is copied in and laid out on the figures, while a report that one of those figures
 * changed rebuilds the marking from them; a bit in state_ blocks that second path while the first
 * one runs. Diamonds, their figures and the rows with roles and selection share one index, whereas
 * slots are a separate numbering that puts the D1 and D2 diamonds first. Removing and dropping
 * diamonds build a new marking and send it through the same layout. Two callbacks tell the owner
 * of changes to the marking and to the roles, and the record functions store the marking with
 * references to its figures.
 */
#include "Marking/panel/MarkingModel.h"

#include "Diamond/CuttingFigures.h"
#include "Diamond/CuttingRegistry.h"
#include "document/Bag.h"
#include "document/DeleteObjects.h"
#include "scan/OffsetModels.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModelPage.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationState.h"
#include "mainlib/Stream.h"
#include "Photo/ScenePanels.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cstdio>

namespace {

// The figure of a stored diamond takes it, is reported changed and updated.
void MmShowOnFigure(DIAMOND_STORAGE* diamond, OBJECT* figure)
{
    // A figure that is not a diamond entry is passed over, so callers may hand in whatever stands
    // in the figure list, null included.
    if (!diamond || !figure || !IsDiamondEntry(figure))
        return;
    auto* entry = static_cast<DIAMOND_ENTRY*>(figure);
    diamond->assignToFigure(*entry);
    RaiseObjectChanged(entry);
    entry->update();
}

void MmCuttingChanged(void* key, OBJECT* figure)
{
    // Passing false limits the check to the diamond figures; a rename passes true and looks at the
    // layer figures as well.
    static_cast<MARKING_MODEL*>(key)->figureChanged(figure, false);
}

void MmRenamed(void* key, void* argument)
{
    static_cast<MARKING_MODEL*>(key)->figureChanged(static_cast<OBJECT*>(argument), true);
}

void MmRefresh(void* key, void*)
{
    static_cast<MARKING_MODEL*>(key)->refreshLists();
}

void MmCopyLayer(const OBJECT_LAYER& from, OBJECT_LAYER& to)
{
    // Copies the two planes and nothing else. A name or the pair of layer data has to be carried
    // over by the caller.
    to.setPlane1(from.plane1);
    to.setPlane2(from.plane2);
}

}  // namespace

// The marking exists from the start, and the methods use it without a null test. The model's
// address is the key for all three listeners, and the destructor removes them by it.
MARKING_MODEL::MARKING_MODEL() : marking_(new MARKING)
{
    AddCuttingListener(this, &MmCuttingChanged);
    AddEventListener(MARKING_EVENT_RENAMED, this, &MmRenamed);
    AddEventListener(MARKING_EVENT_REFRESH, this, &MmRefresh);
}

MARKING_MODEL::~MARKING_MODEL()
{
    if (page_)
        CloseMoreDiamondsPanels(this);
    page_.reset();
    // The listeners go before the figures are deleted, so the events of that deletion cannot reach
    // a model that is half gone.
    RemoveCuttingListener(this);
    RemoveEventListener(MARKING_EVENT_RENAMED, this);
    RemoveEventListener(MARKING_EVENT_REFRESH, this);
    // As a project's figures go: their panels closed, the references to
    // them cleared.
    OBJECT made;
    // Holds only the figures that layOut made itself. Figures that were dropped in or set from
    // outside are not in this list and stay.
    for (int i = 0; i < madeFigures_.getCount(); ++i)
        if (OBJECT* figure = madeFigures_.get(i))
            LinkObjects(&made, figure);
    madeFigures_.clear();
    DeleteObject(&made);
}

MARKING_MODEL* MakeMarkingModel()
{
    return new MARKING_MODEL;
}

// Grows the list to reach the index, which must not be negative. Growth may move the rows, so a
// reference from an earlier call must not be kept across it.
MARKING_MODEL::ROW& MARKING_MODEL::row(int index)
{
    if (index >= static_cast<int>(rows_.size()))
        rows_.resize(index + 1);
    return rows_[index];
}

uint32_t MARKING_MODEL::roles(int index) const
{
    // Reads without growing the list: an index outside it has no roles.
    return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[index].roles : 0;
}

bool MARKING_MODEL::selected(int index) const
{
    return index >= 0 && index < static_cast<int>(rows_.size()) && rows_[index].selected;
}

void MARKING_MODEL::setSelected(int index, bool on)
{
    if (index >= 0 && index < marking_->diamondCount())
        row(index).selected = on;
}

// Turns a slot into a diamond index: D1 is slot 0, D2 is slot 1, and the others fill the free
// slots in index order. With three diamonds where index 2 is D1 and index 0 is D2, slots 0, 1 and
// 2 give 2, 0 and 1. A slot that nothing fills gives -1.
int MARKING_MODEL::diamondIndexOfSlot(int slot)
{
    const int n = marking_->diamondCount();
    bool d1 = false, d2 = false;
    for (int i = 0; i < n && i < static_cast<int>(rows_.size()); ++i) {
        const uint32_t r = rows_[i].roles;
        if (r & MARKING_ROLE_D1) {
            if (slot == 0)
                return i;
            d1 = true;
        } else if (r & MARKING_ROLE_D2) {
            if (slot == 1)
                return i;
            d2 = true;
        }
    }
    int number = d1 ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        if (roles(i) & (MARKING_ROLE_D1 | MARKING_ROLE_D2))
            continue;
        // Slot 1 belongs to D2, so the count steps over it. With D2 at index 0 and no D1, index 1
        // gets slot 0 and index 2 gets slot 2.
        if (number == 1 && d2)
            number = 2;
        if (number == slot)
            return i;
        ++number;
    }
    return -1;
}

OBJECT* MARKING_MODEL::getFigure(int kind, int index)
{
    switch (kind) {
    case MODEL_FIGURE_DIAMOND: {
        // For diamonds the argument is a slot and has to be translated; for layers it is the list
        // index itself.
        const int i = diamondIndexOfSlot(index);
        return i >= 0 ? diamondFigures.get(i) : nullptr;
    }
    case MODEL_FIGURE_LAYER: return layerFigures.get(index);
    case MODEL_FIGURE_PARENT: return parentFigure.get();
    default: return nullptr;
    }
}

int MARKING_MODEL::setFigure(int kind, int index, OBJECT* object)
{
    if (kind == MODEL_FIGURE_LAYER) {
        // The figure is taken out of its old place first, so it stands in the list once. The index
        // then counts in the shortened list.
        for (int i = 0; i < layerFigures.getCount(); ++i)
            if (layerFigures.get(i) == object && object) {
                layerFigures.removeAt(i);
                break;
            }
        return IsLayer(object) ? layerFigures.insert(object, index) : 0;
    }
    if (kind == MODEL_FIGURE_PARENT) {
        // An object that is not a figure clears the parent.
        parentFigure.set(IsFigure(object) ? object : nullptr);
        return 0;
    }
    return kind - 3;
}

OBJECT* MARKING_MODEL::releaseLayerFigure(int kind, int index)
{
    // Other kinds give nothing (never a number posing as an object).
    if (kind != MODEL_FIGURE_LAYER)
        return nullptr;
    // Leaves an empty place instead of closing the gap, so the figures of later layers keep their
    // indexes.
    return layerFigures.setAt(nullptr, index);
}

void MARKING_MODEL::placeDiamondFigure(OBJECT* figure, int index)
{
    if (!figure || index < 0)
        return;
    // Removed first, so the figure cannot show two diamonds. The list is then padded with nulls
    // until the index exists.
    diamondFigures.removeObject(figure);
    while (diamondFigures.getCount() <= index)
        diamondFigures.add(nullptr);
    OBJECT* former = diamondFigures.setAt(figure, index);
    if (!former)
        return;
    // The figure that stood there is not lost: it moves to the first empty place, else to the end.
    // Placing C at 0 in the list A, B gives C, B, A.
    for (int i = 0; i < diamondFigures.getCount(); ++i)
        if (!diamondFigures.get(i)) {
            diamondFigures.setAt(former, i);
            return;
        }
    diamondFigures.add(former);
}

void MARKING_MODEL::layOut(const MARKING& marking, bool visibility)
{
    // While this bit is set figureChanged returns at once. Without it the change reports raised
    // below would rebuild the marking from figures that are only partly laid out.
    state_ |= 1;
    // The caller may pass the model's own marking, which must not be copied onto itself.
    if (&marking != marking_.get())
        marking.copyTo(*marking_);
    for (int i = 0; i < marking_->diamondCount(); ++i) {
        OBJECT* figure = diamondFigures.get(i);
        if (!figure) {
            figure = MakeFigureForCutting(0);
            if (figure) {
                // Recorded so that the destructor deletes this figure; it is then placed at the
                // index of its diamond.
                madeFigures_.add(figure);
                placeDiamondFigure(figure, i);
            }
        }
        MmShowOnFigure(marking_->getDiamond(i), figure);
    }
    OBJECT* parent = parentFigure.get();
    // Only a figure can carry layers; any other object counts as no parent.
    if (parent && !IsFigure(parent))
        parent = nullptr;
    for (int i = 0; OBJECT_LAYER* layer = marking_->getLayer(i); ++i) {
        OBJECT* figure = layerFigures.get(i);
        // With a parent, an existing layer figure is moved under it and a missing one is made.
        // Without a parent nothing is made, and a figure that already exists just takes the new
        // planes.
        if (parent && figure) {
            OBJECT* owner = FindOwnerFigure(figure);
            if (owner != parent) {
                if (owner)
                    UnlinkObjects(owner, figure);
                LinkParentChild(parent, figure);
                RaiseObjectChanged(figure);
            }
        } else if (parent) {
            figure = new OBJECT_LAYER(parent);
            while (layerFigures.getCount() <= i)
                layerFigures.add(nullptr);
            layerFigures.setAt(figure, i);
        }
        if (figure && IsLayer(figure)) {
            MmCopyLayer(*layer, *static_cast<OBJECT_LAYER*>(figure));
            RaiseObjectChanged(figure);
        }
    }
    // A first argument of 1 tells the switch whether there are layers; rebuildFromFigures passes 0
    // to ask for its state.
    if (layerSwitch_)
        layerSwitch_(1, marking_->layerCount() > 0);
    // Cleared before the lists and callbacks run, so figure changes that a callback makes are
    // heard again.
    state_ &= ~1u;
    refreshLists();
    if (visibility)
        updateVisibility();
    callBoth();
    PostCall(nullptr, nullptr, nullptr);
}

void MARKING_MODEL::callBoth()
{
    if (markingChanged_)
        markingChanged_(markingChangedArgument_);
    if (rolesChanged_)
        rolesChanged_(rolesChangedArgument_);
}

void MARKING_MODEL::setMarking(const MARKING& marking)
{
    layOut(marking, true);
}

void MARKING_MODEL::setMarkingKeepVisibility(const MARKING& marking)
{
    // Leaves hidden_ as it was, so figures beyond the new marking's count are not newly hidden.
    layOut(marking, false);
}

void MARKING_MODEL::rebuildFromFigures()
{
    auto* built = new MARKING;
    // Only figures within the current diamond count are read. Figures left from a larger marking
    // stay in the list but do not come back as diamonds.
    for (int i = 0; i < marking_->diamondCount(); ++i) {
        OBJECT* figure = diamondFigures.get(i);
        if (!figure || !IsDiamondEntry(figure))
            continue;
        auto* diamond = new DIAMOND_STORAGE;
        diamond->assignFromFigure(*static_cast<DIAMOND_ENTRY*>(figure));
        built->addDiamond(diamond);
    }
    // Layers are taken over when there is no switch or when it answers that they are on; otherwise
    // the rebuilt marking has none.
    if (!layerSwitch_ || layerSwitch_(0, 0)) {
        for (int i = 0; i < layerFigures.getCount() && i < marking_->layerCount(); ++i) {
            OBJECT* figure = layerFigures.get(i);
            if (!figure || !IsLayer(figure))
                continue;
            auto* layer = new OBJECT_LAYER;
            MmCopyLayer(*static_cast<OBJECT_LAYER*>(figure), *layer);
            built->addLayer(layer);
            int first, second;
            // The data is read at the old index and stored at the new one, since a skipped figure
            // shifts those after it. If figure 0 is missing, layer 1 becomes layer 0 and keeps its
            // own pair.
            marking_->getLayerData(i, first, second);
            built->setLayerData(built->layerCount() - 1, static_cast<int16_t>(first), static_cast<int16_t>(second));
        }
    }
    built->updateName();
    // The old marking is replaced last, because its counts and layer data are read until here.
    marking_.reset(built);
}

MARKING* MARKING_MODEL::getMarking(bool rebuild)
{
    if (rebuild)
        rebuildFromFigures();
    // The caller gets a clone and owns it, so changing it does not touch the model.
    return marking_->clone();
}

// Listeners report figures from anywhere, so one that is not in this model's lists is ignored.
// Layer figures are compared only after a rename.
void MARKING_MODEL::figureChanged(OBJECT* figure, bool renamed)
{
    if (!figure || (state_ & 1))
        return;
    bool ours = false;
    for (int i = 0; i < marking_->diamondCount() && !ours; ++i)
        ours = diamondFigures.get(i) == figure;
    for (int i = 0; renamed && i < layerFigures.getCount() && !ours; ++i)
        ours = layerFigures.get(i) == figure;
    if (!ours)
        return;
    rebuildFromFigures();
    if (markingChanged_)
        markingChanged_(markingChangedArgument_);
    refreshLists();
}

namespace {

int MmRedrawScene(OBJECT* panel, void*)
{
    if (SCENE_PANEL* scene = AsScenePanel(panel))
        scene->refresh();
    return 0;
}

}  // namespace

void MARKING_MODEL::updateVisibility()
{
    // The list is built afresh from the roles and counts. Figures past the end of the marking are
    // hidden too: with five diamond figures and three diamonds, figures 3 and 4 are.
    hidden_.clear();
    for (int i = 0; i < diamondFigures.getCount(); ++i)
        if (OBJECT* figure = diamondFigures.get(i))
            if ((roles(i) & MARKING_ROLE_HIDE) || i >= marking_->diamondCount())
                hidden_.push_back(figure);
    for (int i = 0; i < layerFigures.getCount(); ++i)
        if (OBJECT* figure = layerFigures.get(i))
            if (i >= marking_->layerCount())
                hidden_.push_back(figure);
    ForEachScenePanel(&MmRedrawScene, nullptr);
}

bool MARKING_MODEL::isShown(const OBJECT* figure) const
{
    // Addresses are only compared here, not followed. A figure the model does not know counts as
    // shown.
    for (const OBJECT* h : hidden_)
        if (h == figure)
            return false;
    return true;
}

void MARKING_MODEL::assignToFigure(DIAMOND_STORAGE* diamond, int slot)
{
    // The slot goes through getFigure, so the current D1 and D2 roles decide which figure takes
    // the diamond.
    MmShowOnFigure(diamond, getFigure(MODEL_FIGURE_DIAMOND, slot));
}

void MARKING_MODEL::collectFixedDiamonds(MARKING* out, int* flags, int flagCount, OBJECT* bag, double size,
                                         OBJECT* owner)
{
    // Each of out, flags and bag may be null, and that result is then left out. The marking gets
    // copies of all the layers but only of the fixed diamonds.
    if (out) {
        out->clear();
        for (int i = 0; OBJECT_LAYER* layer = marking_->getLayer(i); ++i) {
            auto* copy = new OBJECT_LAYER;
            MmCopyLayer(*layer, *copy);
            out->addLayer(copy);
        }
    }
    DIAMOND_ENTRY* work = nullptr;
    int j = 0;
    for (int slot = 0; slot < marking_->diamondCount(); ++slot) {
        const int index = diamondIndexOfSlot(slot);
        DIAMOND_STORAGE* diamond = marking_->getDiamond(index);
        if (!diamond)
            continue;
        const bool isFixed = (roles(index) & MARKING_ROLE_FIXED) != 0;
        if (isFixed && bag && IsBag(bag)) {
            // One work figure is made at the first fixed diamond, refilled for each later one and
            // deleted at the end.
            if (!work)
                work = MakeDefaultBrilliantFigure();
            if (work && work->placed) {
                diamond->assignToFigure(*work);
                work->update();
                const double scale = work->placed->placement.scale;
                // The fragment takes over the diamond's placement with its scale, so the size is
                // divided by that scale beforehand: size 6 at scale 2 asks for a model of size 3.
                // A scale of 0 would divide by zero and leaves the size as it is.
                if (POLYHEDRON* model = FigureModelAtSize(*work, scale != 0 ? size / scale : size)) {
                    auto* fragment = new POLYHEDRON_ENTRY(model);
                    fragment->placed->placement = work->placed->placement;
                    if (owner)
                        LinkObjects(owner, fragment);
                    static_cast<BAG*>(bag)->add(fragment, 1);
                }
            }
        }
        // The flags follow slot order: fixed diamonds in slots 0 and 2 of three give 1, 0, 1.
        // Diamonds beyond flagCount are still collected but get no flag.
        if (flags && j < flagCount)
            flags[j] = isFixed ? 1 : 0;
        if (isFixed && out)
            out->addDiamond(diamond->clone());
        ++j;
    }
    delete work;
    if (out)
        out->updateName();
}

DIAMOND_STORAGE* MARKING_MODEL::getStoredDiamond(int slot)
{
    DIAMOND_STORAGE* diamond = marking_->getDiamond(diamondIndexOfSlot(slot));
    // A clone that belongs to the caller.
    return diamond ? diamond->clone() : nullptr;
}

int MARKING_MODEL::diamondColour(int index)
{
    return GetDistinctColor(index);
}

void MARKING_MODEL::setMarkingChangedCallback(MARKING_MODEL_CALLBACK fn, void* argument)
{
    markingChanged_ = fn;
    markingChangedArgument_ = argument;
}

void MARKING_MODEL::setRolesChangedCallback(MARKING_MODEL_CALLBACK fn, void* argument)
{
    rolesChanged_ = fn;
    rolesChangedArgument_ = argument;
}

MARKING_MODEL_PAGE* MARKING_MODEL::layout()
{
    // The page is made at the first request and belongs to the model.
    if (!page_)
        page_.reset(new MARKING_MODEL_PAGE(this));
    return page_.get();
}

void MARKING_MODEL::redrawPage()
{
    // A page that was asked for but not yet built has nothing to refill.
    if (page_ && page_->isBuilt())
        page_->refill();
}

void MARKING_MODEL::refreshLists()
{
    for (int i = 0; i < marking_->diamondCount(); ++i) {
        // Called to make sure that the row exists; its result is not needed.
        row(i);
        DIAMOND_STORAGE* diamond = marking_->getDiamond(i);
        diamond->setCutName(diamond->getCutName());
    }
    redrawPage();
}

void MARKING_MODEL::checkRole(uint32_t role, bool on)
{
    const int n = marking_->diamondCount();
    // D1 and D2 each belong to one diamond at most. The role is taken from all rows first and then
    // given to the first selected diamond, which loses the other of the two. With nothing
    // selected, the role ends up unassigned.
    if ((role == MARKING_ROLE_D1 || role == MARKING_ROLE_D2) && on) {
        for (ROW& r : rows_)
            r.roles &= ~role;
        for (int i = 0; i < n; ++i)
            if (selected(i)) {
                row(i).roles = (row(i).roles & ~(MARKING_ROLE_D1 | MARKING_ROLE_D2)) | role;
                break;
            }
    } else {
        for (int i = 0; i < n; ++i)
            if (selected(i))
                row(i).roles = on ? row(i).roles | role : row(i).roles & ~role;
    }
    redrawPage();
    if (role == MARKING_ROLE_HIDE)
        updateVisibility();
    // These two roles change the slot numbering, so both callbacks run; other roles do not call
    // them.
    if (role == MARKING_ROLE_D1 || role == MARKING_ROLE_D2) {
        if (rolesChanged_)
            rolesChanged_(rolesChangedArgument_);
        if (markingChanged_)
            markingChanged_(markingChangedArgument_);
    }
}

// Gives the selected diamonds exactly the four roles in bits and keeps their other bits. The
// second argument changes no role; it only decides whether visibility is recomputed and the
// callbacks run.
void MARKING_MODEL::applyRoles(uint32_t bits, uint32_t changed)
{
    const uint32_t mask = MARKING_ROLE_D1 | MARKING_ROLE_D2 | MARKING_ROLE_FIXED | MARKING_ROLE_HIDE;
    for (int i = 0; i < marking_->diamondCount(); ++i)
        if (selected(i))
            row(i).roles = (row(i).roles & ~mask) | (bits & mask);
    redrawPage();
    if (changed & MARKING_ROLE_HIDE)
        updateVisibility();
    if (changed & (MARKING_ROLE_D1 | MARKING_ROLE_D2)) {
        if (rolesChanged_)
            rolesChanged_(rolesChangedArgument_);
        if (markingChanged_)
            markingChanged_(markingChangedArgument_);
    }
}

void MARKING_MODEL::removeAll()
{
    MARKING empty;
    empty.updateName();
    // The figures remain in the list, but with a diamond count of 0 the layout hides them all.
    setMarking(empty);
}

void MARKING_MODEL::selectAll()
{
    bool changed = false;
    for (int i = 0; i < marking_->diamondCount(); ++i)
        if (!selected(i)) {
            row(i).selected = true;
            changed = true;
        }
    if (changed)
        redrawPage();
}

// Builds a marking from what stays and lays it out anew. With A, B, C and B selected, figure 1
// then shows C, and figure 2 is hidden as surplus.
void MARKING_MODEL::removeSelected()
{
    MARKING kept;
    bool any = false;
    for (int i = 0; OBJECT_LAYER* layer = marking_->getLayer(i); ++i) {
        auto* copy = new OBJECT_LAYER;
        MmCopyLayer(*layer, *copy);
        copy->setName(layer->getName());
        kept.addLayer(copy);
    }
    for (int i = 0; i < marking_->diamondCount(); ++i) {
        if (selected(i)) {
            any = true;
            continue;
        }
        kept.addDiamond(marking_->getDiamond(i)->clone());
    }
    // Without a selection the marking is left untouched and no callback runs.
    if (!any)
        return;
    // The selection goes by index and would otherwise fall on the diamonds that moved up.
    for (ROW& r : rows_)
        r.selected = false;
    kept.updateName();
    setMarking(kept);
}

int MARKING_MODEL::drop(const std::vector<OBJECT*>& objects, uint32_t state)
{
    // The drop is carried out when 0x100 is set without 0x1, or 0x400 without 0x4. So 0x101 only
    // answers the number of objects offered, while 0x100 adds them and answers the number
    // accepted.
    const bool taken = ((state & 0x100) && !(state & 0x1)) || ((state & 0x400) && !(state & 0x4));
    if (!taken)
        return static_cast<int>(objects.size());
    const int n = marking_->diamondCount();
    std::vector<DIAMOND_STORAGE*> accepted;
    for (OBJECT* object : objects) {
        const int k = static_cast<int>(accepted.size());
        if (IsDiamondStorage(object)) {
            DIAMOND_STORAGE* copy = static_cast<DIAMOND_STORAGE*>(object)->clone();
            // The colour follows the place the diamond will have: with three diamonds present, the
            // second accepted one gets colour 4.
            copy->colour = diamondColour(n + k);
            accepted.push_back(copy);
        } else if (IsDiamondEntry(object)) {
            auto* diamond = new DIAMOND_STORAGE;
            diamond->assignFromFigure(*static_cast<DIAMOND_ENTRY*>(object));
            // The dropped entry itself becomes the figure of the new diamond, so layOut finds it
            // at that index and does not make another.
            placeDiamondFigure(object, n + k);
            accepted.push_back(diamond);
        }
    }
    if (accepted.empty())
        return 0;
    MARKING joined;
    marking_->copyTo(joined);
    for (DIAMOND_STORAGE* diamond : accepted)
        joined.addDiamond(diamond);
    joined.updateName();
    setMarking(joined);
    return static_cast<int>(accepted.size());
}

void MARKING_MODEL::rowIconName(uint32_t r, char* buffer, int size)
{
    // The name's three digits are shown, fixed and role: a shown, fixed D2 row gives Mdm112.bmp.
    // D1 wins if both roles are set.
    const int role = (r & MARKING_ROLE_D1) ? 1 : (r & MARKING_ROLE_D2) ? 2 : 0;
    std::snprintf(buffer, static_cast<size_t>(size), "System\\Mdm%i%i%i.bmp", (r & MARKING_ROLE_HIDE) ? 0 : 1,
                  (r & MARKING_ROLE_FIXED) ? 1 : 0, role);
}

// ---- Record -----------------------------------------------------------------------

int MARKING_MODEL::getSize(STREAM& stream)
{
    // The 8 stands for the two four-byte counts in front of the reference lists. The sum must
    // match what write puts out, so the two are changed together.
    int size = STREAM::sectionSizesLength(3) + 8 + marking_->getSize(stream);
    for (int i = 0; i < layerFigures.getCount(); ++i)
        size += stream.sizeofObjectRef(layerFigures.get(i));
    for (int i = 0; i < diamondFigures.getCount(); ++i)
        size += stream.sizeofObjectRef(diamondFigures.get(i));
    return size;
}

void MARKING_MODEL::write(STREAM& stream)
{
    int sizes[3];
    // The sizes are numbered from the back: the marking is written first but has size 2, then come
    // the layers with 1 and the diamonds with 0. Each list's size starts at 4 for its count.
    sizes[2] = marking_->getSize(stream);
    sizes[1] = 4;
    for (int i = 0; i < layerFigures.getCount(); ++i)
        sizes[1] += stream.sizeofObjectRef(layerFigures.get(i));
    sizes[0] = 4;
    for (int i = 0; i < diamondFigures.getCount(); ++i)
        sizes[0] += stream.sizeofObjectRef(diamondFigures.get(i));
    stream.writeSectionSizes(3, sizes);
    marking_->write(stream);
    WriteU32(stream, static_cast<uint32_t>(layerFigures.getCount()));
    for (int i = 0; i < layerFigures.getCount(); ++i)
        stream.writeObjectRef(layerFigures.get(i));
    WriteU32(stream, static_cast<uint32_t>(diamondFigures.getCount()));
    for (int i = 0; i < diamondFigures.getCount(); ++i)
        stream.writeObjectRef(diamondFigures.get(i));
}

namespace {

std::vector<OBJECT*> MmReadRefs(STREAM& stream, int size)
{
    const int refSize = stream.sizeofObjectRef(nullptr);
    const uint32_t n = stream.readCount(static_cast<uint32_t>(refSize));
    // The count must account for the section's whole size: if a reference takes 8 bytes, three of
    // them need 28. The product is formed in 64 bits so that a huge count cannot wrap around and
    // pass.
    if (static_cast<int64_t>(n) * refSize + 4 != size)
        ThrowStreamError();
    std::vector<OBJECT*> out;
    for (uint32_t i = 0; i < n; ++i) {
        OBJECT* object = nullptr;
        stream.readObjectRef(object);
        // Null references are kept, since a figure's place in the list is its index.
        out.push_back(object);
    }
    return out;
}

void MmInsertRefs(LinkList& list, const std::vector<OBJECT*>& refs)
{
    for (int i = 0; i < static_cast<int>(refs.size()); ++i) {
        // Loaded figures go in at their stored index and push figures already in the list further
        // back.
        while (list.getCount() < i)
            list.add(nullptr);
        list.insert(refs[i], i);
    }
}

}  // namespace

void MARKING_MODEL::read(STREAM& stream)
{
    int k = 0, stored = 0;
    int sizes[3] = {};
    stream.readSectionSizes(k, 3, &stored, sizes);
    auto sizeOf = [&](int section) { return sizes[section]; };
    std::unique_ptr<MARKING> marking;
    std::vector<OBJECT*> layers, diamonds;
    // Sections count from the end, so a record with two sections holds the layers and diamonds but
    // no marking, and the current marking then stays.
    if (k >= 3) {
        marking.reset(new MARKING);
        marking->read(stream);
    }
    if (k >= 2)
        layers = MmReadRefs(stream, sizeOf(1));
    if (k >= 1)
        diamonds = MmReadRefs(stream, sizeOf(0));
    // The members change only after all sections were read into locals, so a stream error thrown
    // above leaves the model as it was.
    if (marking)
        marking_ = std::move(marking);
    MmInsertRefs(layerFigures, layers);
    MmInsertRefs(diamondFigures, diamonds);
}
