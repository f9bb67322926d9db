#pragma once
// How near the open model's inclusions come to the diamonds of a solution:
// signed distances (mm, positive inside) of every inclusion point to every
// diamond, aggregated into intervals per point, per inclusion and for all
// inclusions; the filter and the order of the listed entries; the
// selection the "Inclusion distance" panel shows. Results are kept per
// solution until it changes.

#include "api/KavemInterfaces.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DiamondTreeItem;
class SolutionTreeItem;
class TreeItem;
class TreeModel;
namespace Kavem {
class Diamond;
}

// Distance classes.
enum : int32_t { DISTANCE_INSIDE = 1, DISTANCE_OUTSIDE = 2, DISTANCE_BOUNDARY = 3, DISTANCE_NONE = 4 };

// < -0.05 outside, -0.05..0 boundary, > 0 inside; not a number: none.
int32_t DistanceClass(double value);

struct Interval {
    double low = -1.0;
    double high = 0.0;
    int32_t lowClass = DISTANCE_NONE;
    int32_t highClass = DISTANCE_NONE;
};

// A work object: kind 2 the solution, 1 one of its diamonds.
struct ObjectDescription {
    std::string name;
    int32_t kind = 0;
    TreeItem* item = nullptr;
    double value = 6.0;  // a diamond: the first result of its distance call
    std::vector<std::unique_ptr<ObjectDescription>> children;
};

// An entry of the inclusion side: kind 5 all inclusions, 4 one inclusion,
// 6 one point; one interval per work object, in the object list's order.
struct InclusionDescription {
    std::string name;
    int32_t kind = 0;
    TreeItem* item = nullptr;
    std::vector<std::unique_ptr<InclusionDescription>> children;
    std::vector<Interval> intervals;
};

// Index checks throw std::invalid_argument.
class IFilterInclusion {
public:
    virtual int IsAccepted(const InclusionDescription& d, int objectIndex) const = 0;
    virtual bool IsOn() const = 0;
    virtual std::string GetText() const = 0;
    virtual ~IFilterInclusion() = default;
};

class ISortInclusion {
public:
    virtual int Compare(const InclusionDescription& a, const InclusionDescription& b, int objectIndex) const = 0;
    virtual ~ISortInclusion() = default;
    virtual std::string GetText() const = 0;
};

// Lists an entry whose largest signed distance is at least -distance
// (any computed entry when off).
class CFilterInclusion final : public IFilterInclusion {
public:
    CFilterInclusion(bool on = true, double distance = 0.1) : on(on), distance(distance) {}
    int IsAccepted(const InclusionDescription& d, int objectIndex) const override;
    bool IsOn() const override { return on; }
    std::string GetText() const override;

    bool on;
    double distance;
};

// Modes 0/1 name, 2/3 nearness, 4/5 zone (boundary, inside, outside);
// odd modes descending. A strict weak order: ties fall back to name order
// and entries never computed go last in every nearness and zone mode.
class CSortInclusion final : public ISortInclusion {
public:
    explicit CSortInclusion(int32_t mode = 4) : mode(mode) {}
    int Compare(const InclusionDescription& a, const InclusionDescription& b, int objectIndex) const override;
    std::string GetText() const override;
    // The mode a click on a column header gives: 0 name, 1 zone chart,
    // 2 min.
    static int32_t ModeAfterHeaderClick(int32_t mode, int column);

    int32_t mode;
};

// Byte order of two names: -1, 0 or +1.
int CompareNamesBytewise(const std::string& a, const std::string& b);

class CInclusionDistanceModel final : public Kavem::IObserver {
public:
    // The engine's diamond form over points; answers nonzero on success.
    using DistanceCounter =
        std::function<int(double* size, double* distances, Kavem::Diamond* diamond, const DEVORU* points, int n)>;

    // The selection: the work object, the listed entries (the selected
    // entry, then its accepted children) and the choice list (the root,
    // its accepted children, then its rejected ones).
    struct WorkObject {
        ObjectDescription* object = nullptr;
        int objectIndex = -1;
        std::vector<InclusionDescription*> listed;
        std::vector<InclusionDescription*> choices;
    };

    CInclusionDistanceModel();
    ~CInclusionDistanceModel();
    CInclusionDistanceModel(const CInclusionDistanceModel&) = delete;
    CInclusionDistanceModel& operator=(const CInclusionDistanceModel&) = delete;

    bool QueryGuid(const GUID& id, void** out) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override;

    // Observes the tree instead of the former one; null frees everything.
    void SetTreeModel(TreeModel* tree);
    TreeModel* GetTreeModel() const { return tree_; }
    void Rebuild();
    // Answers whether a selection is current afterwards.
    bool Select(TreeItem* work, TreeItem* inclusion, bool force);
    void SelectFromTree();

    const WorkObject* GetWorkObject() const { return work_.get(); }
    const std::vector<ObjectDescription*>& GetObjects() const { return objects_; }
    const std::vector<InclusionDescription*>& GetInclusions() const { return inclusions_; }
    // Throws std::invalid_argument out of range.
    const std::string& GetObjectName(int index) const;
    // The entry's interval for the selected object; throws without one.
    const Interval& GetInterval(const InclusionDescription& entry) const;
    SolutionTreeItem* GetSolution() const { return solution_; }

    CFilterInclusion& GetFilter() { return filter_; }
    CSortInclusion& GetSort() { return sort_; }

    // Called after each change of the selection.
    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    // Replaces the engine's distance call (null: the engine's).
    void SetDistanceCounter(DistanceCounter counter);
    // The item last shown from the panel.
    TreeItem* shown = nullptr;

private:
    struct Pair {
        std::unique_ptr<ObjectDescription> objects;
        std::unique_ptr<InclusionDescription> inclusions;
        std::vector<ObjectDescription*> objectList;
        std::vector<InclusionDescription*> inclusionList;
    };

    void Measure(Pair& pair);
    void DropCache(const void* object);
    void ClearSelection();
    void Notify();

    TreeModel* tree_ = nullptr;
    int suspended_ = 1;
    SolutionTreeItem* solution_ = nullptr;
    bool stale_ = false;  // the lists are rebuilt at the next selection
    std::map<SolutionTreeItem*, Pair> cache_;
    std::vector<ObjectDescription*> objects_;
    std::vector<InclusionDescription*> inclusions_;
    int selectedObject_ = -1;
    int selectedInclusion_ = -1;
    TreeItem* lastWork_ = nullptr;
    TreeItem* lastInclusion_ = nullptr;
    std::unique_ptr<WorkObject> work_;
    CFilterInclusion filter_;
    CSortInclusion sort_;
    DistanceCounter counter_;
    std::function<void()> changed_;
};
