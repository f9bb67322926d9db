/*
 * Runs the defect search over a block set as a task in small steps. Each block goes through a
 * photo task and a link task, and each link then gets a refresh task. If asked for, links of
 * different blocks are combined layer by layer, a layer holding the chains that still have a body
 * after one more link. At the end shallow links are removed, surviving chains join the first
 * block's links, and each block's links are sorted by spread. The state, index and inner members
 * carry the position from one step to the next, and one subtask at most is held at a time.
 */
#include "scan/defects/DefectFinderRun.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "document/PropertySet.h"
#include "glue_vc/Clock.h"
#include "mainlib/TerminalOutput.h"
#include "scan/defects/DefectChains.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectFinderParameters.h"
#include "scan/defects/DefectRefresh.h"
#include "scan/defects/LinkTask.h"
#include "scan/defects/PhotoAcquisition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

enum : int {
    kFinderIntersect = 25,
    kFinderMinimumDist = 30,
    kFinderReliability = 35,
};

DF_PHOTO_BLOCK* FinderBlock(const DF_BLOCK_SET& set, int i) { return static_cast<DF_PHOTO_BLOCK*>(set.blocks.get(i)); }
DF_DEFECT* FinderLink(const DF_PHOTO_BLOCK& block, int i) { return static_cast<DF_DEFECT*>(block.links.get(i)); }
PtrArray* FinderLayer(const PtrArray& layers, int i) { return static_cast<PtrArray*>(layers.get(i)); }
DF_CHAIN* FinderChain(const PtrArray& list, int i) { return static_cast<DF_CHAIN*>(list.get(i)); }

// The polyhedron of the defect's result body; null without one.
POLYHEDRON* ResultPolyhedron(const DF_DEFECT* defect)
{
    return defect && defect->result ? defect->result->polyhedron : nullptr;
}

// Sides of the result body's polyhedron; 0 without one.
int ResultSides(const DF_DEFECT* defect)
{
    const POLYHEDRON* p = ResultPolyhedron(defect);
    return p ? p->sideCount : 0;
}

void ReleaseChains(PtrArray& list)
{
    // Null entries are expected: evaluate leaves one behind for each candidate it has passed on or
    // released.
    for (int i = 0; i < list.getCount(); ++i)
        if (DF_CHAIN* chain = FinderChain(list, i))
            chain->release();
    list.clear();
}

}  // namespace

DEFECT_FINDER_TASK::DEFECT_FINDER_TASK(DF_BLOCK_SET* set_, FIGURE_ENTRY* model_, PROPERTY_SET* parameters_,
                                       DEFECT_FINDER_DONE done_, void* data)
        : set(set_), parameters(parameters_), model(model_), done(done_), doneData(data),
          startTime(GetMicroseconds())
{
    // The task keeps its own references, so the caller may release the set and the parameters
    // while the run goes on.
    if (set)
        set->addRef();
    if (parameters)
        parameters->addRef();
}

DEFECT_FINDER_TASK::~DEFECT_FINDER_TASK()
{
    // The subtask goes first, since it may still be working on a defect that the chains and the
    // set below keep alive.
    dropSubtask();
    // Chains left by a run stopped on the way.
    ReleaseChains(candidates);
    for (int i = 0; i < layers.getCount(); ++i) {
        PtrArray* layer = FinderLayer(layers, i);
        ReleaseChains(*layer);
        delete layer;
    }
    layers.clear();
    if (set)
        set->release();
    if (parameters)
        parameters->release();
    terminal_printf("Defect finder elapsed time: %.1f\n", (GetMicroseconds() - startTime) * 1e-6);
    // Called for a run that was stopped as well as for a finished one, and only after the task has
    // given up its references to the set and the parameters.
    if (done)
        done(doneData);
}

DEFECT_FINDER_TASK* MakeDefectFinderTask(DF_BLOCK_SET* set, FIGURE_ENTRY* model, PROPERTY_SET* parameters,
                                         DEFECT_FINDER_DONE done, void* data)
{
    // When memory runs out the answer is null and the constructor does not run, so done is not
    // called either.
    return new (std::nothrow) DEFECT_FINDER_TASK(set, model, parameters, done, data);
}

void DEFECT_FINDER_TASK::dropSubtask()
{
    delete subtask;
    subtask = nullptr;
}

void DEFECT_FINDER_TASK::startSubtask(TASK* task)
{
    // The task is owned from here on and deleted by the next dropSubtask. A null task is simply
    // passed over, and the next step goes on with the following item.
    subtask = task;
    if (task)
        RunTask(this, task);
}

// Without a set the count is 0, so the loops over the blocks fall through and the run still
// reaches its end.
int DEFECT_FINDER_TASK::blockCount() const { return set ? set->blocks.getCount() : 0; }

void DEFECT_FINDER_TASK::firstLayer()
{
    auto* layer = new PtrArray;
    for (int b = 0; b < blockCount(); ++b) {
        DF_PHOTO_BLOCK* block = FinderBlock(*set, b);
        for (int k = 0; block && k < block->links.getCount(); ++k) {
            DF_DEFECT* link = FinderLink(*block, k);
            if (!ResultPolyhedron(link))
                continue;
            auto* chain = new DF_CHAIN;
            chain->addRef();
            block->addRef();
            chain->blocks.add(block);
            link->addRef();
            chain->links.add(link);
            // The link is held twice, once in links and once as defect, because the chain's
            // destructor releases both. In a chain of one link the defect is the link itself, so
            // no combination or refresh is needed.
            link->addRef();
            chain->defect = link;
            layer->add(chain);
        }
    }
    layers.add(layer);
}

void DEFECT_FINDER_TASK::layerStep()
{
    PtrArray* last = FinderLayer(layers, layers.getCount() - 1);
    terminal_printf("Layer count %i (%i), middle %i\n", layers.getCount(), last->getCount(), candidates.getCount());
    // Nothing is released here: evaluate has already set every entry to null. The entries still
    // count, so the line printed above shows how many candidates the round before had.
    candidates.clear();
    // An empty layer ends the search, and one must come, because each round moves on to a later
    // block. Three blocks with two bodied links each give layers of 6, 12, 8 and 0 chains if every
    // combination keeps a body.
    if (last->getCount() == 0) {
        state = 8;
        return;
    }
    for (int i = 0; i < last->getCount(); ++i)
        FinderChain(*last, i)->extendInto(candidates, *set);
    // Added only after the candidates were made from the layer before; evaluate fills it with the
    // survivors.
    layers.add(new PtrArray);
    index = 0;
    state = 7;
}

// One candidate: the one before is kept or released, the next one gets its
// combined defect and its refresh. 0 while candidates remain.
int DEFECT_FINDER_TASK::evaluate()
{
    // The refresh of the candidate at index - 1 is over by now, so its result can be judged below.
    dropSubtask();
    PtrArray* last = FinderLayer(layers, layers.getCount() - 1);
    if (index >= 1) {
        DF_CHAIN* done_ = FinderChain(candidates, index - 1);
        // A combination whose body has no sides is dropped, and with it every longer chain that
        // would have started from it.
        if (ResultSides(done_->defect) > 0)
            last->add(done_);
        else
            done_->release();
        // The reference has moved to the layer or was released. Clearing the entry keeps the
        // destructor from releasing the chain a second time.
        candidates.set(nullptr, index - 1);
    }
    if (index >= candidates.getCount()) {
        state = 6;
        return 0;
    }
    DF_CHAIN* chain = FinderChain(candidates, index);
    // Until now the chain carried the defect of the shorter chain it was copied from.
    if (chain->defect)
        chain->defect->release();
    auto* combined = new DF_DEFECT;
    combined->addRef();
    // The combination is built from the areas of all links, not from their bodies. Links with 2
    // and 3 areas give a defect with 5, which the refresh then computes as a whole.
    for (int k = 0; k < chain->links.getCount(); ++k) {
        const auto* link = static_cast<const DF_DEFECT*>(chain->links.get(k));
        for (int a = 0; link && a < link->areas.getCount(); ++a) {
            auto* area = static_cast<DF_AREA*>(link->areas.get(a));
            auto* photo = static_cast<DF_PHOTO*>(link->photos.get(a));
            // Null areas and photos are taken over too, so that both lists keep matching by index.
            if (area)
                area->addRef();
            if (photo)
                photo->addRef();
            combined->areas.add(area);
            combined->photos.add(photo);
        }
    }
    chain->defect = combined;
    startSubtask(MakeDefectRefreshTask(combined, model, parameters));
    ++index;
    return 0;
}

void DEFECT_FINDER_TASK::report()
{
    for (int b = 0; b < blockCount(); ++b) {
        const DF_PHOTO_BLOCK* block = FinderBlock(*set, b);
        int bodied = 0;
        for (int k = 0; k < block->links.getCount(); ++k)
            bodied += ResultPolyhedron(FinderLink(*block, k)) ? 1 : 0;
        terminal_printf("Photoblock %s contain %i defects, link %i\n", block->getName() ? block->getName() : "",
                        block->defects.getCount(), bodied);
    }
}

// Links whose body lies deep enough inside the stone stay, labelled from 1.
// The body's point is in world coordinates: it goes back into the model's
// frame, and the depth found there is scaled into world units.
void DEFECT_FINDER_TASK::pruneLinks()
{
    const double minimum = DefectParameterDouble(parameters, kFinderMinimumDist, 0.01);
    const CONFORM& world = DefectModelPlacement(model);
    const POLYHEDRON* stone = model && model->placed ? model->placed->polyhedron : nullptr;
    for (int b = 0; b < blockCount(); ++b) {
        DF_PHOTO_BLOCK* block = FinderBlock(*set, b);
        int label = 1;
        int removed = 0;
        for (int k = 0; k < block->links.getCount();) {
            DF_DEFECT* link = FinderLink(*block, k);
            bool stays = false;
            if (const POLYHEDRON* body = ResultPolyhedron(link)) {
                double depth = 0;
                if (stone) {
                    // The distance comes back squared, negative inside the stone. For d = -0.04
                    // the depth is 0.2, and with a scale of 2 it is compared as 0.4; d = 0.04
                    // gives -0.2, outside. Without a stone the depth stays 0, which does not pass
                    // a minimum of 0.01.
                    const double d = PointDistanceToPolyhedron(stone, (~world)(link->result->point));
                    depth = d < 0 ? std::sqrt(-d) : -std::sqrt(d);
                }
                const double scaled = depth * world.scale;
                const int v = body->vertexCount;
                char name[96];
                std::snprintf(name, sizeof name, "Link %i (%i) %.3f (%i)", label, v, scaled, link->areas.getCount());
                link->setName(name);
                stays = v != 0 && scaled > minimum;
            }
            // The label advances only for links that stay, so their numbers have no gaps.
            if (stays) {
                ++label;
                ++k;
                continue;
            }
            // k is not advanced, because the next link moves into the freed place. The list does
            // not release what it removes, so the block's reference is given back here.
            block->links.removeAt(k);
            if (link)
                link->release();
            ++removed;
        }
        // The number also takes in links that have points but lie too shallow.
        terminal_printf("Remove %i links without points\n", removed);
    }
}

void DEFECT_FINDER_TASK::nameChains()
{
    DF_PHOTO_BLOCK* first = blockCount() > 0 ? FinderBlock(*set, 0) : nullptr;
    for (int i = 0; i < layers.getCount(); ++i) {
        PtrArray* layer = FinderLayer(layers, i);
        terminal_printf("Answer %i (%i):\n", i, layer->getCount());
        for (int j = 0; j < layer->getCount(); ++j) {
            DF_CHAIN* chain = FinderChain(*layer, j);
            DF_DEFECT* defect = chain->defect;
            const int n = ResultSides(defect);
            // Chains of the first layer carry the blocks' own links, so those are renamed here
            // too.
            if (n > 0) {
                double lowest = 0, highest = 0, mean = 0;
                const int count = defect->areas.getCount();
                for (int a = 0; a < count; ++a) {
                    const double m = AreaMismatch(*defect, *static_cast<const DF_AREA*>(defect->areas.get(a)));
                    // The first area sets both limits, so the starting zeros do not pull the
                    // lowest value down.
                    lowest = a == 0 ? m : std::min(lowest, m);
                    highest = a == 0 ? m : std::max(highest, m);
                    mean += m;
                }
                if (count > 0)
                    mean /= count;
                char name[128];
                // The dashes grade the number of sides. The first chain of the second layer, with
                // 120 sides and mismatches 0.1 and 0.3, becomes "Def 2 (1)-- 0.20 (0.10 0.30)".
                std::snprintf(name, sizeof name, "Def %i (%i)%s%s%s %.2f (%.2f %.2f)", i + 1, j + 1,
                              n > 50 ? "-" : "", n > 100 ? "-" : "", n > 200 ? "-" : "", mean, lowest, highest);
                defect->setName(name);
                if (first) {
                    // The block needs its own reference, because releasing the chain below gives
                    // up the one that the chain holds.
                    defect->addRef();
                    first->links.add(defect);
                }
            }
            chain->release();
        }
        delete layer;
    }
    // The chains and layers are gone by now; an emptied list leaves the destructor nothing to free
    // again.
    layers.clear();
}

void DEFECT_FINDER_TASK::sortBySpread()
{
    const double r = DefectParameterDouble(parameters, kFinderReliability, 0.5);
    const BASIS placement = DefectModelPlacement(model);
    for (int b = 0; b < blockCount(); ++b) {
        DF_PHOTO_BLOCK* block = FinderBlock(*set, b);
        const int n = block->links.getCount();
        if (n == 0)
            continue;
        std::vector<double> spread(n);
        int over = 0;
        for (int k = 0; k < n; ++k) {
            DF_DEFECT* link = FinderLink(*block, k);
            spread[k] = ChainSpread(*link, placement);
            const std::string name = std::string(link->getName() ? link->getName() : "");
            char text[64];
            std::snprintf(text, sizeof text, " : %.3f", spread[k]);
            link->setName((name + text).c_str());
            // Links above the limit are only counted for the message; they stay in the block.
            over += spread[k] > r ? 1 : 0;
        }
        // Sorts upwards by exchange and moves spread and link together, so that index k means the
        // same link in both. Spreads 0.3, 0.1, 0.2 become 0.1, 0.3, 0.2 and then 0.1, 0.2, 0.3.
        // The pointers only trade places, so no reference changes.
        for (int i = 0; i + 1 < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (spread[i] > spread[j]) {
                    std::swap(spread[i], spread[j]);
                    void* a = block->links.get(i);
                    block->links.set(block->links.get(j), i);
                    block->links.set(a, j);
                }
        terminal_printf("Out %i links more than %.3f\n", over, r);
    }
}

// Answers 0 to be called again and 1 when the run is over. A break goes round the loop into the
// new state within the same call, while a return lets a started subtask run first.
int DEFECT_FINDER_TASK::step()
{
    for (;;) {
        switch (state) {
        case 1:
            dropSubtask();
            if (index < blockCount()) {
                // index moves on before the subtask runs, so the next call deletes the finished
                // subtask and takes the following block.
                startSubtask(MakePhotoBlockTask(FinderBlock(*set, index++), parameters));
                return 0;
            }
            // The next state walks the blocks again from the start with the same index.
            index = 0;
            state = 2;
            break;
        case 2:
            dropSubtask();
            if (index < blockCount()) {
                startSubtask(MakeLinkTask(FinderBlock(*set, index++), model, parameters));
                return 0;
            }
            index = 0;
            state = 3;
            break;
        case 3:
            if (index >= blockCount()) {
                state = 5;
                return 0;
            }
            // index stays on the block while inner walks its links; state 4 moves index on and
            // comes back here.
            inner = 0;
            state = 4;
            break;
        case 4: {
            dropSubtask();
            DF_PHOTO_BLOCK* block = FinderBlock(*set, index);
            // The count is read afresh on every step, since the list was filled by the link task
            // of the state before.
            if (block && inner < block->links.getCount()) {
                startSubtask(MakeDefectRefreshTask(FinderLink(*block, inner++), model, parameters));
                return 0;
            }
            state = 3;
            ++index;
            return 0;
        }
        case 5:
            if (DefectParameterInt(parameters, kFinderIntersect, 0) == 0) {
                state = 8;
                return 0;
            }
            firstLayer();
            state = 6;
            break;
        case 6:
            layerStep();
            return 0;
        case 7:
            return evaluate();
        // The order matters: report counts the links before any is removed, and the chains join
        // the first block only after pruning, so combined defects are not tested for depth.
        case 8:
            report();
            pruneLinks();
            nameChains();
            state = 9;
            return 0;
        default:
            // Reached in state 9, when the first block already has the combined defects, so they
            // are sorted along with its links.
            sortBySpread();
            return 1;
        }
    }
}
