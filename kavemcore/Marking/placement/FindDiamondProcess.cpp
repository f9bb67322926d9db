/*
 * Takes stored diamonds or markings from a child process and searches for a better place for their
 * diamonds inside the rough, keeping them clear of the bag's objects. step() is a small state
 * machine: states 1 and 2 fetch an input, 3 walks through a marking, 100 to 110 run the searches
 * and write the result back, and 10 posts a lone diamond. One working figure, figure_, carries the
 * diamond into the search and out again, and addObstacle overwrites it too, so obstacles must be
 * added before the diamond is loaded. isReady() must succeed before the first step, since it
 * chooses the models and makes that figure.
 */
#include "Marking/placement/FindDiamondProcess.h"

#include "Diamond/CuttingFigures.h"
#include "Marking/solution/Marking.h"
#include "Marking/placement/SourceObjectData.h"
#include "appraise/VornMethod.h"
#include "appraise/VornPlacement.h"
#include "crystal/ListObjects.h"
#include "document/Bag.h"
#include "document/DeleteObjects.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/Print.h"
#include "scan/FigureGrade.h"
#include "scan/OffsetModels.h"
#include "optimise/ProcessEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {
bool FindDiamondClosed(const FIGURE_ENTRY& rough);
}  // namespace
#include <string>

namespace {

// The working figure goes with whatever depends on it.
void DeleteWithDependants(OBJECT* object)
{
    // Null is accepted because the destructor may run before isReady() has made figure_.
    if (!object)
        return;
    OBJECT holder;
    LinkObjects(&holder, object);
    DeleteObject(&holder);
}

}  // namespace

FindDiamondProcess::FindDiamondProcess(const FindDiamondSettings& settings) : settings_(settings)
{
    // The enabled marks are kept apart from the settings because isReady() and placeStep() switch
    // passes[i].enabled off and on while they work.
    for (int i = 0; i < 3; ++i)
        modelEnabled_[i] = settings_.passes[i].enabled != 0;
}

FindDiamondProcess::~FindDiamondProcess()
{
    delete child_;
    DeleteWithDependants(figure_);
    delete bag_;
    delete marking_;
    // When ownsStorage_ is false, storage_ points into a marking that already owns the diamond, so
    // deleting it here would free it twice.
    if (ownsStorage_)
        delete storage_;
}

OBJECT* FindDiamondProcess::env(const char* key) const { return static_cast<OBJECT*>(findObject(key)); }

// Returns 0 when an enabled model is not found or no model is enabled. Environ and MediumLayer may
// be absent: the bag then starts empty and the layer is null.
int FindDiamondProcess::isReady()
{
    for (int i = 0; i < 3; ++i) {
        model_[i] = nullptr;
        if (!modelEnabled_[i])
            continue;
        char key[32];
        // The word holds the number in the key, so a word of 2 looks up "Model2".
        std::snprintf(key, sizeof key, "Model%i", static_cast<int>(settings_.words[FIND_WORD_MODEL + i]));
        model_[i] = static_cast<FIGURE_ENTRY*>(findObject(key));
        if (!model_[i])
            return 0;
    }
    // Slot 0 must hold a model because the single search runs on it. With only model 2 enabled,
    // slot 0 borrows it here, and the loop below fills the other disabled slots from slot 0.
    if (!model_[0])
        model_[0] = model_[1] ? model_[1] : model_[2];
    if (!model_[0])
        return 0;
    int enabled = 0;
    for (int i = 0; i < 3; ++i) {
        if (!modelEnabled_[i])
            model_[i] = model_[0];
        else
            ++enabled;
    }
    // Disabled slots were filled from slot 0, so two enabled passes naming the same model also
    // make all three equal and share one search. Otherwise the passes are switched off here and
    // runModel() turns them on one at a time.
    singleModel_ = enabled == 1 || (model_[0] == model_[1] && model_[1] == model_[2]);
    if (!singleModel_)
        for (PlacementSettings& pass : settings_.passes)
            pass.enabled = 0;
    OBJECT* environ = env("Environ");
    environ_ = IsBag(environ) ? static_cast<BAG*>(environ) : nullptr;
    mediumLayer_ = env("MediumLayer");
    if (!figure_)
        figure_ = MakeDefaultBrilliantFigure();
    return figure_ ? 1 : 0;
}

// bag_ is a private copy of the environment's list, so obstacles can be added for one input
// without changing the shared bag. Clearing it does not free earlier obstacles; increase_ holds
// them until finishInput().
void FindDiamondProcess::rebuildBag()
{
    if (!bag_)
        bag_ = new BAG;
    bag_->clear();
    if (environ_)
        for (int i = 0; i < environ_->count(); ++i)
            bag_->add(environ_->object(i), environ_->value(i));
}

// Does one small piece of work per call. It returns 1 once the child reports the end of input and
// 0 while it should be called again.
int FindDiamondProcess::step()
{
    switch (state_) {
    case 1:
        child_ = spawnChild(&item_, &status_);
        state_ = 2;
        return 0;
    case 2:
        delete child_;
        child_ = nullptr;
        // Set before beginItem(), which may choose another state. When beginItem() returns without
        // starting a placement, the next step simply fetches the next input.
        state_ = 1;
        if (status_ == PROCESS_FINISHED) {
            finishInput();
            return 1;
        }
        if (status_ == PROCESS_READY && item_)
            beginItem(item_);
        return 0;
    case 3:
        return nextDiamond();
    case 10:
        // Cleared first because postChecked() either posts the diamond or deletes it, so the
        // destructor must no longer free it.
        ownsStorage_ = false;
        postChecked(storage_);
        storage_ = nullptr;
        state_ = 1;
        return 0;
    case 110:
        applyPlacement();
        state_ = afterPlacement_;
        return 0;
    default:
        return placeStep();
    }
}

void FindDiamondProcess::beginItem(OBJECT* item)
{
    outside_ = false;
    // A disabled slot holds a copy of slot 0's pointer and is skipped. Slot 0 itself is checked
    // even when disabled if the single search will use it.
    for (int i = 0; i < 3; ++i)
        if ((modelEnabled_[i] || (i == 0 && singleModel_)) && model_[i] && !FindDiamondClosed(*model_[i])) {
            GetPrintFunction()("Find diamond: the rough is empty or not a closed body; nothing is posted.\n");
            return;
        }
    if (IsMarking(item) && (flags() & FIND_FIRST_ONLY)) {
        OBJECT* first = static_cast<MARKING*>(item)->getDiamond(0);
        if (!first)
            return;
        // From here the marking's first diamond is handled like a lone stored diamond, and the
        // result is a diamond, not a marking.
        item = first;
    }
    if (stopped_)
        return;
    if (IsDiamondStorage(item)) {
        // The search works on a clone, so the input object keeps its old placement.
        storage_ = static_cast<DIAMOND_STORAGE*>(item)->clone();
        ownsStorage_ = true;
        layer_ = mediumLayer_;
        diamondData_ = env("DiamondData1");
        rebuildBag();
        startPlacement(10);
    } else if (IsMarking(item)) {
        if (flags() & FIND_N_DIAMOND)
            nDiamond(static_cast<MARKING*>(item));
        else
            beginMarking(static_cast<MARKING*>(item));
    }
}

// Prepares a clone of the marking for nextDiamond(). Without FIND_FROM_FIRST only the last diamond
// is moved; an empty marking gets index 0 and is posted with nothing placed.
void FindDiamondProcess::beginMarking(MARKING* marking)
{
    marking_ = marking->clone();
    count_ = marking_->diamondCount();
    index_ = (flags() & FIND_FROM_FIRST) ? 0 : count_ - 1;
    if (index_ < 0)
        index_ = 0;
    rebuildBag();
    // Stops one short of the diamond before index_, because nextDiamond() adds that one. With 4
    // diamonds and index_ 3, this adds 0 and 1, and nextDiamond() adds 2.
    if (flags() & FIND_INCREASE)
        for (int j = 0; j + 1 < index_; ++j)
            addObstacle(marking_->getDiamond(j));
    state_ = 3;
}

// Starts the placement of one diamond and returns; state 3 brings control back here for the next.
// Null diamonds are passed over, and the marking is posted after the last.
int FindDiamondProcess::nextDiamond()
{
    while (index_ < count_) {
        // The previous diamond already has its new placement by now, so the obstacle stands where
        // that diamond was just put, not where it came from.
        if ((flags() & FIND_INCREASE) && index_ > 0)
            addObstacle(marking_->getDiamond(index_ - 1));
        storage_ = marking_->getDiamond(index_);
        ownsStorage_ = false;
        if (mediumLayer_ && (flags() & FIND_MEDIUM_LAYER))
            layer_ = mediumLayer_;
        else
            layer_ = index_ <= 1 ? marking_->getLayer(0) : nullptr;
        diamondData_ = env(index_ == 0 ? "DiamondData1" : "DiamondData2");
        ++index_;
        if (storage_) {
            startPlacement(3);
            return 0;
        }
    }
    marking_->updateName();
    postChecked(marking_);
    marking_ = nullptr;
    storage_ = nullptr;
    state_ = 1;
    return 0;
}

// Loads storage_ into the working figure and picks the route: 109 for one search, 100 for one
// search per enabled model. Both end in state 110, which then goes on to afterState.
void FindDiamondProcess::startPlacement(int afterState)
{
    afterPlacement_ = afterState;
    storage_->assignToFigure(*figure_);
    savedGroup_ = storage_->category;
    state_ = singleModel_ ? 109 : 100;
}

// Without inPlace the task is queued above this process, so the caller's next state is reached
// after the search ends. With inPlace, or without an owner, it is stepped to its end before
// returning. If no task is made, the figure stays as loaded.
void FindDiamondProcess::runModel(int index, bool inPlace)
{
    settings_.passes[index].enabled = 1;
    TASK* task = MakeVornProcess(model_[index], figure_, bag_, layer_, &settings_, nullptr, 0, nullptr, environment());
    if (!task)
        return;
    if (!inPlace && owner) {
        // Runs above this process in its queue, which deletes it at its end.
        RunTask(this, task);
        return;
    }
    while (task->step() != 1) {
    }
    delete task;
}

int FindDiamondProcess::placeStep()
{
    if (state_ == 109) {
        runModel(0, false);
        state_ = 110;
        return 0;
    }
    // States 100-103: the model state - 100 is placed next; the one before
    // it has finished and gives its record back.
    const int next = state_ - 100;
    // Switching the finished pass off keeps just one pass enabled per search. State 101, for
    // example, clears pass 0 and then runs model 1; state 103 clears pass 2 and moves on to 110.
    if (next > 0 && modelEnabled_[next - 1])
        settings_.passes[next - 1].enabled = 0;
    if (next >= 3) {
        state_ = 110;
        return 0;
    }
    if (modelEnabled_[next])
        runModel(next, false);
    state_ = 101 + next;
    return 0;
}

namespace {

// True when every vertex of the placed figure lies within eps of the
// inside of the (convex) rough's side planes, eps relative to the rough's
// size (the edge of a cube of its volume); an empty rough holds none.
bool FindDiamondInside(const DIAMOND_ENTRY& figure, const FIGURE_ENTRY& rough)
{
    const POLYHEDRON* body = rough.placed ? rough.placed->polyhedron : nullptr;
    const POLYHEDRON* model = figure.model;
    if (!body || body->sideCount == 0 || !model || !figure.placed)
        return false;
    // A rough of volume 1000 has a cube edge of 10, which gives a tolerance of 0.00001.
    const double kFindDiamondEps = 1e-6 * std::cbrt(std::fabs(body->volume()));
    const CONFORM toRough = ~rough.placed->placement;
    for (int i = 0; i < model->vertexCount; ++i) {
        // The vertex goes from the figure's own coordinates to the common ones, then through the
        // inverse of the rough's placement, because the side planes are given in the rough's
        // coordinates.
        const DEVORU p = toRough(figure.placed->placement(model->vertices[i]));
        for (int s = 0; s < body->sideCount; ++s)
            if (body->sides[s].plane.distance(p) > kFindDiamondEps)
                return false;
    }
    return true;
}

// True when the placed figure meets one of the bag's objects that the
// search was to keep it clear of (the objects the vorn kind word restricts by).
bool FindDiamondMeetsInclusion(DIAMOND_ENTRY& figure, const BAG* bag, int kind)
{
    const int k5 = kind & 5;
    if (!k5 || !bag)
        return false;
    OBJECT holder;
    // Packs bits 0 and 2 of the kind into bits 0 and 1 of the selection: kind 1 gives 1, 4 gives 2
    // and 5 gives 3.
    CollectListObjects(&holder, bag, nullptr, (k5 & 1) + 2 * ((k5 >> 2) & 1));
    for (OBJECT_LINK* link = holder.firstLink(); link; link = link->next())
        if (TouchesInclusion(figure, link->target()))
            return true;
    return false;
}

// True when the rough is a closed body: it has sides, and every edge of a
// side's loop is run the other way by another side.
bool FindDiamondClosed(const FIGURE_ENTRY& rough)
{
    const POLYHEDRON* body = rough.placed ? rough.placed->polyhedron : nullptr;
    if (!body || body->sideCount < 4 || body->vertexCount < 4)
        return false;
    std::vector<std::pair<int, int>> edges;
    for (int s = 0; s < body->sideCount; ++s) {
        const uint16_t* loop = body->sides[s].loop;
        if (!loop)
            return false;
        // A loop repeats its first vertex at the end: 3, 7, 5, 3 yields the edges 3-7, 7-5 and
        // 5-3. A loop that has not come back after vertexCount + 1 edges counts as not closed.
        for (int j = 0; j <= body->vertexCount; ++j) {
            edges.emplace_back(loop[j], loop[j + 1]);
            if (loop[j + 1] == loop[0])
                break;
            if (j == body->vertexCount)
                return false;
        }
    }
    // The binary search below needs sorted pairs. An edge 3-7 passes only if some side also runs
    // 7-3.
    std::sort(edges.begin(), edges.end());
    for (const auto& [a, b] : edges)
        if (!std::binary_search(edges.begin(), edges.end(), std::make_pair(b, a)))
            return false;
    return true;
}

}  // namespace

// Takes over the result: it is either posted or deleted, so callers must drop their pointer
// afterwards. outside_ gathers over a whole marking, so one diamond that fails the tests discards
// the marking.
bool FindDiamondProcess::postChecked(OBJECT* result)
{
    if (!outside_) {
        postResult(result);
        return true;
    }
    outside_ = false;
    if (meets_) {
        meets_ = false;
        GetPrintFunction()("Find diamond: the placed diamond meets an inclusion it must keep clear of; nothing is "
                           "posted.\n");
    } else {
        GetPrintFunction()("Find diamond: no diamond fits the rough; nothing is posted.\n");
    }
    delete result;
    return false;
}

// Tests the placed figure, grades it, then copies it back to storage_. The test against the rough
// applies to the single search only, and inclusions are tested only if that one has not already
// failed.
void FindDiamondProcess::applyPlacement()
{
    if (singleModel_ && model_[0] && !FindDiamondInside(*figure_, *model_[0]))
        outside_ = true;
    else if (FindDiamondMeetsInclusion(*figure_, bag_, settings_.words[VORN_WORD_KIND]))
        outside_ = meets_ = true;
    AssignFigureGrade(*figure_, GetDiamondAppraiser(environment()), bag_, diamondData_, (flags() & FIND_GRADE_MODE) >> 2);
    storage_->assignFromFigure(*figure_);
    // Put back last, so that the stored diamond keeps the category it had before the search
    // whatever the copy from the figure wrote.
    storage_->category = savedGroup_;
}

// Tries moving one diamond at a time, each time from the starting marking, with the others as
// obstacles; with 3 diamonds, the try for 1 is blocked by 0 and 2. It posts a clone of the best
// marking, which is the start itself when no try beats it or there are fewer than two diamonds.
void FindDiamondProcess::nDiamond(MARKING* marking)
{
    MARKING* start = marking->clone();
    MARKING* best = start;
    std::vector<MARKING*> candidates{start};
    const int n = start->diamondCount();
    for (int i = 0; n > 1 && i < n; ++i) {
        rebuildBag();
        auto* candidate = new MARKING;
        candidates.push_back(candidate);
        for (int j = 0; j < n; ++j)
            if (DIAMOND_STORAGE* diamond = start->getDiamond(j))
                candidate->addDiamond(diamond->clone());
        for (int j = 0; j < n; ++j)
            if (j != i)
                addObstacle(candidate->getDiamond(j));
        diamondData_ = env(i == 0 ? "DiamondData1" : "DiamondData2");
        storage_ = candidate->getDiamond(i);
        ownsStorage_ = false;
        layer_ = (mediumLayer_ && (flags() & FIND_MEDIUM_LAYER)) ? mediumLayer_ : nullptr;
        if (!storage_)
            continue;
        storage_->assignToFigure(*figure_);
        savedGroup_ = storage_->category;
        for (int k = 0; k < (singleModel_ ? 1 : 3); ++k) {
            if (!singleModel_ && !modelEnabled_[k])
                continue;
            // Run in place because the loop needs the finished figure before it can price the
            // candidate.
            runModel(k, true);
            if (!singleModel_)
                settings_.passes[k].enabled = 0;
        }
        applyPlacement();
        candidate->updateName();
        const double price = candidate->totalPrice();
        const double bestPrice = best->totalPrice();
        // An equal price is decided by the third value; if that is equal too, the earlier marking
        // stays.
        if (price > bestPrice || (price == bestPrice && candidate->totalThirdValue() > best->totalThirdValue()))
            best = candidate;
    }
    storage_ = nullptr;
    // best points into candidates, so it must be cloned before the loop below deletes them.
    postResult(best->clone());
    for (MARKING* candidate : candidates)
        delete candidate;
}

// Adds a diamond's body to the bag as something the search must avoid. It leaves figure_ holding
// this diamond, so the one to be placed has to be loaded afterwards.
void FindDiamondProcess::addObstacle(DIAMOND_STORAGE* storage)
{
    if (!bag_ || !storage)
        return;
    storage->assignToFigure(*figure_);
    POLYHEDRON* body = FigureModelAtSize(*figure_, GetLayerThickness(this));
    if (!body)
        return;
    auto* obstacle = new POLYHEDRON_ENTRY(body);
    if (obstacle->placed)
        obstacle->placed->placement = storage->placement;
    const std::string name = std::string("Increase ") + (storage->getName() ? storage->getName() : "");
    obstacle->setName(name.c_str());
    // increase_ remembers the obstacle for finishInput(), as the bag may be cleared and refilled
    // several times before then.
    increase_.push_back(obstacle);
    bag_->add(obstacle, 1);
}

// Runs once the input has ended. Obstacles leave the bag before they are given to the source
// object or deleted, so the bag keeps no pointer to a deleted object.
void FindDiamondProcess::finishInput()
{
    auto* source = static_cast<ISourceObjectData*>(findObject("SourceObjectData"));
    for (OBJECT* obstacle : increase_) {
        if (bag_)
            bag_->removeObject(obstacle);
        if (source)
            source->RemoveObject(obstacle);
        else
            DeleteWithDependants(obstacle);
    }
    increase_.clear();
    closeOutput();
}
