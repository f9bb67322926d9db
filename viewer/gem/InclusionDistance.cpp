/*
 * Measures how far the points of each inclusion lie from the diamonds of a solution and offers the
 * result for the items selected in the tree. Tree messages lead to Select, which rebuilds the
 * descriptions when they are stale, looks up the two selected items and fills work_ with the
 * filtered lists before notifying the listener. Measurements are cached per solution item; the
 * cache owns the descriptions, while objects_, inclusions_ and work_ hold plain pointers into
 * them. Any change to the cache must therefore be followed by a rebuild before those lists are
 * read. Each interval index matches an index in the object list, with 0 for the solution itself
 * and the diamonds after it.
 */
#include "viewer/gem/InclusionDistance.h"

#include "api/ExportedFunctions.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Distances from this value up to 0 count as the boundary: -0.03 is boundary, -0.2 is outside and
// 0.01 is inside.
constexpr double BOUNDARY = -0.05;

const Interval& IntervalAt(const InclusionDescription& d, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= d.intervals.size())
        throw std::invalid_argument("inclusion interval index out of range");
    return d.intervals[static_cast<size_t>(index)];
}

Interval Computed(double low, double high)
{
    return {low, high, DistanceClass(low), DistanceClass(high)};
}

// Zone ranks: boundary first, then inside, then outside.
int ZoneRank(int32_t cls)
{
    switch (cls) {
    case 0: return 4;
    case DISTANCE_INSIDE: return 2;
    case DISTANCE_OUTSIDE: return 1;
    case DISTANCE_BOUNDARY: return 3;
    default: return 0;
    }
}

// Aggregates bottom-up for object l; answers whether the entry has a
// result (points always do).
bool Aggregate(InclusionDescription& d, size_t l)
{
    if (d.kind == 6)
        return true;
    // Takes the lowest low and the highest high of the children, so points at -0.3 and 0.1 give an
    // inclusion the interval -0.3 to 0.1. An entry without results below it keeps its initial
    // interval and is skipped by its parent.
    bool any = false;
    double low = 0, high = 0;
    for (auto& child : d.children) {
        if (!Aggregate(*child, l))
            continue;
        const Interval& i = child->intervals[l];
        low = any ? std::min(low, i.low) : i.low;
        high = any ? std::max(high, i.high) : i.high;
        any = true;
    }
    if (any)
        d.intervals[l] = Computed(low, high);
    return any;
}

template <class T>
int IndexOfItem(const std::vector<T*>& list, const TreeItem* item)
{
    // The root inclusion entry has a null item when the tree has no inclusions node, so a null
    // argument must not reach the comparison.
    if (!item)
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->item == item)
            return static_cast<int>(i);
    return -1;
}

// Collects the first selected item of each of the two groups during one walk over the tree.
struct TreeSelection {
    TreeItem* work = nullptr;
    TreeItem* inclusion = nullptr;
};

// Tree walk callback; data is a TreeSelection. Later selected items of a group already found are
// ignored, so traversal order decides among several.
void FindSelected(TreeItem* item, void* data)
{
    auto* found = static_cast<TreeSelection*>(data);
    if (!item->IsSelected())
        return;
    if (!found->work && (dynamic_cast<SolutionTreeItem*>(item) || dynamic_cast<DiamondTreeItem*>(item)))
        found->work = item;
    if (!found->inclusion && (dynamic_cast<InclusionTreeItem*>(item) || dynamic_cast<InclusionsTreeItem*>(item) ||
                              dynamic_cast<PointTreeItem*>(item)))
        found->inclusion = item;
}

}  // namespace

int32_t DistanceClass(double value)
{
    // NaN must be caught first: both comparisons below would be false for it and it would end up
    // as inside.
    if (std::isnan(value))
        return DISTANCE_NONE;
    if (value < BOUNDARY)
        return DISTANCE_OUTSIDE;
    return value <= 0 ? DISTANCE_BOUNDARY : DISTANCE_INSIDE;
}

int CompareNamesBytewise(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);  // char_traits<char> compares as unsigned char
    // Reduced to -1, 0 or 1 so that Compare can multiply it by a sign.
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- Filter and sort --------------------------------------------------------------------

int CFilterInclusion::IsAccepted(const InclusionDescription& d, int objectIndex) const
{
    const Interval& i = IntervalAt(d, objectIndex);
    // Without a measured distance the entry is rejected even when the filter is off.
    if (i.highClass == DISTANCE_NONE)
        return 0;
    // Tests the high end, so one near point is enough for an inclusion. With distance 0.5 a high
    // of -0.3 passes and -0.8 does not. Written as a negated >= so that NaN fails as well.
    if (on && !(i.high >= -distance))
        return 0;
    return 1;
}

std::string CFilterInclusion::GetText() const
{
    if (!on)
        return "filter [off]";
    char text[64];
    std::snprintf(text, sizeof text, "filter [ON]: %.1f mm and nearer", distance);
    return text;
}

int CSortInclusion::Compare(const InclusionDescription& a, const InclusionDescription& b, int objectIndex) const
{
    if (mode < 0 || mode > 5)
        return 0;
    // Even modes sort in the forward direction, odd modes in reverse.
    const int sign = mode % 2 == 0 ? 1 : -1;
    if (mode <= 1)
        return sign * CompareNamesBytewise(a.name, b.name);
    const Interval& p = IntervalAt(a, objectIndex);
    const Interval& q = IntervalAt(b, objectIndex);
    const bool pNone = p.highClass == DISTANCE_NONE, qNone = q.highClass == DISTANCE_NONE;
    // Returned without the sign, so entries that have no distance stay at the end in both
    // directions.
    if (pNone || qNone)
        return pNone && qNone ? CompareNamesBytewise(a.name, b.name) : pNone ? 1 : -1;
    // The larger distance comes first: 0.2 goes before -0.4.
    const int n = p.high < q.high ? 1 : p.high > q.high ? -1 : 0;
    int r = n;
    if (mode >= 4) {
        const int rp = ZoneRank(p.highClass), rq = ZoneRank(q.highClass);
        // The zone with the higher rank goes first.
        if (rp != rq)
            r = rq > rp ? 1 : -1;
        else
            r = p.highClass == DISTANCE_INSIDE ? -n : n;
    }
    // Ties fall back to the name in ascending order, whatever the direction.
    return r != 0 ? sign * r : CompareNamesBytewise(a.name, b.name);
}

std::string CSortInclusion::GetText() const
{
    switch (mode) {
    case 0:
    case 1: return "by name";
    case 2:
    case 3: return "by nearness";
    case 4:
    case 5: return "by zone";
    default: return {};
    }
}

int32_t CSortInclusion::ModeAfterHeaderClick(int32_t mode, int column)
{
    // The forward mode of each column. A click on the column already sorted forward reverses it,
    // so column 1 goes from 0 to 4, then 5, then 4 again.
    static const int32_t first[3] = {0, 4, 2};
    if (column < 0 || column > 2)
        return mode;
    return mode == first[column] ? first[column] + 1 : first[column];
}

// ---- The model ----------------------------------------------------------------------------

CInclusionDistanceModel::CInclusionDistanceModel() { SetDistanceCounter(nullptr); }

// Detaches from the tree, which would otherwise keep a pointer to a destroyed observer. The tree
// must still exist here unless it was detached before.
CInclusionDistanceModel::~CInclusionDistanceModel() { SetTreeModel(nullptr); }

// An empty counter restores the library's own function. cache_ is left alone, so a new counter
// takes effect with the next measurement.
void CInclusionDistanceModel::SetDistanceCounter(DistanceCounter counter)
{
    if (counter) {
        counter_ = std::move(counter);
        return;
    }
    counter_ = [](double* size, double* distances, Kavem::Diamond* diamond, const DEVORU* points, int n) {
        return Kavem::CountDistance(size, distances, diamond, points, n);
    };
}

bool CInclusionDistanceModel::QueryGuid(const GUID& id, void** out)
{
    // The pointer leaves as void*, so it has to be converted to the IObserver base first; the
    // receiver will read it as exactly that type.
    if (id == IID_IObserver) {
        *out = static_cast<Kavem::IObserver*>(this);
        return true;
    }
    *out = nullptr;
    return false;
}

void CInclusionDistanceModel::ClearSelection()
{
    work_.reset();
    selectedObject_ = selectedInclusion_ = -1;
}

void CInclusionDistanceModel::SetTreeModel(TreeModel* tree)
{
    if (tree_ == tree)
        return;
    if (tree_)
        tree_->RemoveObserver(this);
    tree_ = tree;
    // Everything reset from here on points into the former tree or is keyed by its items. With
    // solution_ null, the next Select that names a solution measures again.
    ClearSelection();
    cache_.clear();
    objects_.clear();
    inclusions_.clear();
    solution_ = nullptr;
    lastWork_ = lastInclusion_ = nullptr;
    shown = nullptr;
    // Reselection waits for the outermost enable of a disable/enable pair.
    suspended_ = tree ? 0 : 1;
    if (tree_)
        tree_->AddObserver(this);
}

void CInclusionDistanceModel::Rebuild()
{
    objects_.clear();
    inclusions_.clear();
    if (!solution_ || !tree_)
        return;
    auto cached = cache_.find(solution_);
    if (cached == cache_.end()) {
        Pair pair;
        Measure(pair);
        // Moving the pair into the map keeps the list pointers valid, because they refer to heap
        // descriptions held by unique_ptr and not to the pair itself.
        cached = cache_.emplace(solution_, std::move(pair)).first;
    }
    objects_ = cached->second.objectList;
    inclusions_ = cached->second.inclusionList;
}

// Builds the object tree, then the inclusion tree, then fills the intervals from the points
// upwards. The order matters: the number of objects fixes the size of every interval list.
void CInclusionDistanceModel::Measure(Pair& pair)
{
    pair.objects = std::make_unique<ObjectDescription>();
    ObjectDescription& root = *pair.objects;
    root.name = solution_->GetName();
    root.kind = 2;
    root.item = solution_;
    // The solution must be entry 0; the loops below start at 1 to reach the diamonds.
    pair.objectList.push_back(&root);
    for (TreeItem* child : solution_->GetChildren()) {
        auto* diamond = dynamic_cast<DiamondTreeItem*>(child);
        if (!diamond)
            continue;
        auto object = std::make_unique<ObjectDescription>();
        object->name = diamond->GetName();
        object->kind = 1;
        object->item = diamond;
        pair.objectList.push_back(object.get());
        root.children.push_back(std::move(object));
    }
    const size_t n = pair.objectList.size();

    ModelTreeItem* top = tree_->GetTopItem();
    InclusionsTreeItem* node = top ? top->GetInclusions() : nullptr;
    pair.inclusions = std::make_unique<InclusionDescription>();
    InclusionDescription& all = *pair.inclusions;
    all.name = "Inclusions";
    all.kind = 5;
    all.item = node;
    all.intervals.resize(n);
    pair.inclusionList.push_back(&all);
    std::vector<InclusionDescription*> points;
    std::vector<DEVORU> positions;
    if (node) {
        for (TreeItem* child : node->GetChildren()) {
            auto* inclusion = dynamic_cast<InclusionTreeItem*>(child);
            if (!inclusion)
                continue;
            auto entry = std::make_unique<InclusionDescription>();
            entry->name = inclusion->GetName();
            entry->kind = 4;
            entry->item = inclusion;
            entry->intervals.resize(n);
            for (PointTreeItem* point : inclusion->GetPointItems()) {
                // A point without a position gets no entry. points and positions grow together,
                // since distances[k] is later assigned to points[k].
                if (!point->GetPoint())
                    continue;
                auto p = std::make_unique<InclusionDescription>();
                p->name = entry->name + "\\" + point->GetName();
                p->kind = 6;
                p->item = point;
                p->intervals.resize(n);
                points.push_back(p.get());
                positions.push_back(*point->GetPoint());
                entry->children.push_back(std::move(p));
            }
            // The list takes inclusions; points are reachable just as children of their inclusion.
            pair.inclusionList.push_back(entry.get());
            all.children.push_back(std::move(entry));
        }
    }

    // Each diamond's distances to every point.
    std::vector<double> distances(positions.size());
    for (size_t j = 1; j < n && !positions.empty(); ++j) {
        auto* diamond = static_cast<DiamondTreeItem*>(pair.objectList[j]->item);
        double size = 0;
        // A diamond without geometry, or one whose count fails, leaves its column of intervals at
        // the initial values.
        if (!diamond->GetDiamond() ||
            !counter_(&size, distances.data(), diamond->GetDiamond(), positions.data(), static_cast<int>(positions.size())))
            continue;
        pair.objectList[j]->value = size;
        for (size_t k = 0; k < points.size(); ++k)
            points[k]->intervals[j] = Computed(distances[k], distances[k]);
    }
    // The solution: the two largest distances to its diamonds.
    if (n > 1) {
        for (InclusionDescription* point : points) {
            std::vector<double> valid;
            // Columns without a distance are left out, which also keeps NaN away from the sort.
            for (size_t j = 1; j < n; ++j)
                if (point->intervals[j].highClass != DISTANCE_NONE)
                    valid.push_back(point->intervals[j].high);
            if (valid.empty())
                continue;
            std::sort(valid.begin(), valid.end());
            const double largest = valid.back();
            const double second = valid.size() > 1 ? valid[valid.size() - 2] : largest;
            // The second largest becomes the low end and the largest the high end: -0.4, 0.2 and
            // -0.1 give -0.1 to 0.2. With a single valid distance both ends are equal.
            point->intervals[0] = Computed(second, largest);
        }
    }
    // Runs last because it reads the point intervals of every column, including column 0 filled
    // just above.
    for (size_t l = 0; l < n; ++l)
        Aggregate(all, l);
}

// Makes work and inclusion the current pair and answers whether both were found in the lists. The
// listener is notified when an index changed, after a rebuild, or when force is set.
bool CInclusionDistanceModel::Select(TreeItem* work, TreeItem* inclusion, bool force)
{
    // A diamond stands for the solution it belongs to. For another kind of item, or null, the
    // solution in use stays.
    SolutionTreeItem* solution = dynamic_cast<SolutionTreeItem*>(work);
    if (auto* diamond = dynamic_cast<DiamondTreeItem*>(work))
        solution = diamond->GetSolutionItem();
    if (solution && solution != solution_) {
        solution_ = solution;
        stale_ = true;
    }
    // The lists may point to dropped descriptions, so the rebuild has to come before the lookups.
    // It forces an update because the same indices can now mean new descriptions.
    if (stale_) {
        Rebuild();
        stale_ = false;
        force = true;
    }
    const int j = IndexOfItem(objects_, work);
    const int i = IndexOfItem(inclusions_, inclusion);
    if (force || j != selectedObject_ || i != selectedInclusion_) {
        selectedObject_ = j;
        selectedInclusion_ = i;
        work_.reset();
        if (i >= 0 && j >= 0) {
            work_ = std::make_unique<WorkObject>();
            work_->object = objects_[static_cast<size_t>(j)];
            work_->objectIndex = j;
            InclusionDescription* entry = inclusions_[static_cast<size_t>(i)];
            // The selected entry heads its own list, unfiltered; its children are inclusions for
            // the root and points for an inclusion.
            work_->listed.push_back(entry);
            for (auto& child : entry->children)
                if (filter_.IsAccepted(*child, j))
                    work_->listed.push_back(child.get());
            InclusionDescription* root = inclusions_.front();
            work_->choices.push_back(root);
            // Two passes put the accepted inclusions before the rejected ones and keep the order
            // within each group: with A rejected and B and C accepted the result is B, C, A.
            for (bool accepted : {true, false})
                for (auto& child : root->children)
                    if ((filter_.IsAccepted(*child, j) != 0) == accepted)
                        work_->choices.push_back(child.get());
        }
        Notify();
    }
    // Set after Notify, so during the callback these two still hold the previous items. They are
    // the fallback when the tree has nothing selected.
    lastWork_ = work;
    lastInclusion_ = inclusion;
    return work_ != nullptr;
}

void CInclusionDistanceModel::SelectFromTree()
{
    if (!tree_)
        return;
    TreeSelection found;
    if (tree_->GetRootItem())
        TraverseTreeItems(FindSelected, tree_->GetRootItem(), &found);
    // A group with no selected item keeps its last one, so picking just a diamond leaves the
    // inclusion as it was. The inclusions node serves when there is no earlier choice.
    TreeItem* work = found.work ? found.work : lastWork_;
    TreeItem* inclusion = found.inclusion ? found.inclusion : lastInclusion_;
    if (!inclusion && tree_->GetTopItem())
        inclusion = tree_->GetTopItem()->GetInclusions();
    Select(work, inclusion, false);
}

// Accepts either the solution's tree item or the solution object behind it; null drops nothing.
// The keys are dereferenced here, so an entry must not outlive its tree item.
void CInclusionDistanceModel::DropCache(const void* object)
{
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (object && (it->first == object || it->first->GetSolution() == object))
            it = cache_.erase(it);
        else
            ++it;
    }
}

void CInclusionDistanceModel::OnUpdate(Kavem::ISubject*, Kavem::IMessage* message)
{
    if (!message || !tree_)
        return;
    switch (message->GetTypeID()) {
    case MSG_DISABLE_GUI_UPDATE:
        // A counter and not a flag, because disable and enable pairs can nest.
        ++suspended_;
        break;
    case MSG_ENABLE_GUI_UPDATE:
        // An enable without a matching disable is ignored, which keeps the counter from going
        // below zero.
        if (suspended_ > 0 && --suspended_ == 0)
            SelectFromTree();
        break;
    case MSG_MODEL_CREATED:
        // Reselects at once, whatever the value of suspended_.
        stale_ = true;
        SelectFromTree();
        break;
    case MSG_SOLUTION_CHANGED:
    case MSG_TI_DELETED: {
        // The message's class, not its type id, decides which cleanup runs.
        if (auto* changed = dynamic_cast<Kavem::MessageSolutionWasChanged*>(message)) {
            DropCache(changed->GetSolution());
        } else if (auto* deleted = dynamic_cast<MessageTIDeleted*>(message)) {
            // A deleted item may be named by any description: every result
            // goes, and the selection forgets what it held.
            cache_.clear();
            ClearSelection();
            // These pointers are dereferenced or cast by later selections, so any that names the
            // deleted item must be cleared before Select runs.
            if (deleted->item == solution_)
                solution_ = nullptr;
            if (deleted->item == lastWork_)
                lastWork_ = nullptr;
            if (deleted->item == lastInclusion_)
                lastInclusion_ = nullptr;
            if (deleted->item == shown)
                shown = nullptr;
        }
        // Inside a disable/enable pair the outermost enable reselects.
        stale_ = true;
        if (suspended_ == 0) {
            // The forced call rebuilds and notifies even if the indices stay the same; the second
            // call then follows the tree's selection and notifies again just when that differs.
            Select(lastWork_, lastInclusion_, true);
            SelectFromTree();
        }
        break;
    }
    default:
        break;
    }
}

// The reference points into a cached description and ends with its cache entry; copy the name to
// keep it longer.
const std::string& CInclusionDistanceModel::GetObjectName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= objects_.size())
        throw std::invalid_argument("object index out of range");
    return objects_[static_cast<size_t>(index)]->name;
}

// Reads the column of the selected object, so the entry should come from the current lists;
// another solution numbers its objects differently.
const Interval& CInclusionDistanceModel::GetInterval(const InclusionDescription& entry) const
{
    if (!work_)
        throw std::invalid_argument("no selected object");
    return IntervalAt(entry, work_->objectIndex);
}

void CInclusionDistanceModel::Notify()
{
    // The callback is optional and runs synchronously inside Select.
    if (changed_)
        changed_();
}
