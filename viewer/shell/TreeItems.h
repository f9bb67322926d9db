#pragma once
// The kinds of the model tree's items: the invisible root, the stone's
// model with its scan, inclusions and points, and the solutions item with
// its groups, solutions, diamonds and layers.

#include "api/KavemNames.h"
#include "viewer/automation/VitrelSolution.h"
#include "viewer/gem/ClarityEstimator.h"
#include "viewer/shell/TreeItem.h"

#include <memory>
#include <string>
#include <vector>

class C3DInclusionContainer;
namespace ZoneCalc {
class ZoneModel;
}

class TreeModel;

class RootTreeItem final : public TreeItem {
public:
    explicit RootTreeItem(TreeModel* tree = nullptr) : tree_(tree) {}
    ~RootTreeItem() override;
    TreeModel* GetTree() const { return tree_; }
    // Appends a model item and announces it; answers it.
    ModelTreeItem* AddModel(Kavem::KavemModel* model);
    // Removes and deletes the first item of the model (not the model).
    void RemoveModel(Kavem::KavemModel* model);
    bool HasChildren() const override { return true; }
    std::vector<TreeItem*> GetChildren() const override;
    // The first child (GetChildren's front) without a copy of them all.
    ModelTreeItem* FirstModel() const { return models_.empty() ? nullptr : models_.front(); }
    void Accept(Visitor* visitor, bool recurse) override;

private:
    TreeModel* tree_;
    std::vector<ModelTreeItem*> models_;
};

class ScanTreeItem final : public TreeItem {
public:
    std::string GetName() const override;
    bool HasChildren() const override { return true; }
    void Accept(Visitor* visitor, bool recurse) override;
};

class PointTreeItem final : public TreeItem {
public:
    PointTreeItem(const DEVORU* point, std::string name) : point_(point), name_(std::move(name)) {}
    const DEVORU* GetPoint() const { return point_; }
    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    int GetDefaultVisibility() const override { return 1; }
    void Accept(Visitor* visitor, bool recurse) override;

private:
    const DEVORU* point_;
    std::string name_;
};

class InclusionTreeItem final : public TreeItem {
public:
    // For an engine inclusion: its points, placed, each with a point item.
    explicit InclusionTreeItem(Kavem::Inclusion* inclusion);
    explicit InclusionTreeItem(C3DInclusionContainer* container);
    ~InclusionTreeItem() override;

    Kavem::Inclusion* GetInclusion() const { return inclusion_; }
    C3DInclusionContainer* GetContainer() const { return container_; }
    const std::vector<PointTreeItem*>& GetPointItems() const { return points_; }

    std::string GetName() const override;
    // Renames the engine inclusion; refused without one.
    void SetName(const std::string& name) override;
    bool CanDo(int operation) override;
    // 5: deletes the points, then asks the owner to remove this item.
    void Do(int operation) override;
    bool HasExclusiveChildren() const override { return true; }
    bool HasChildren() const override { return inclusion_ != nullptr; }
    std::vector<TreeItem*> GetChildren() const override;
    void Accept(Visitor* visitor, bool recurse) override;

private:
    Kavem::Inclusion* inclusion_ = nullptr;
    C3DInclusionContainer* container_ = nullptr;
    std::vector<DEVORU> positions_;
    std::vector<PointTreeItem*> points_;
};

class InclusionsTreeItem final : public TreeItem {
public:
    // An item per inclusion of the model; observes the model.
    explicit InclusionsTreeItem(Kavem::KavemModel* model);
    ~InclusionsTreeItem() override;

    std::string GetName() const override;
    bool HasChildren() const override { return true; }
    std::vector<TreeItem*> GetChildren() const override;
    void Accept(Visitor* visitor, bool recurse) override;

    // Each announces the new item first among the rows (it stays last in
    // the list) and posts command 33014.
    InclusionTreeItem* AddEngineInclusion(Kavem::Inclusion* inclusion);
    InclusionTreeItem* AddContainer(C3DInclusionContainer* container);
    // Removes the item (if any) and, in any case, the inclusion from the
    // engine model; posts command 33014.
    void RemoveByEngineInclusion(Kavem::Inclusion* inclusion);
    // Removes the item (if any), the engine model left as it is; posts
    // command 33014.
    void DropEngineInclusion(Kavem::Inclusion* inclusion);
    // Removes the item (if any); posts command 33014.
    void RemoveByContainer(C3DInclusionContainer* container);

private:
    InclusionTreeItem* Append(InclusionTreeItem* item);
    void RemoveItem(std::vector<InclusionTreeItem*>::iterator at);

    Kavem::KavemModel* model_;
    std::vector<InclusionTreeItem*> items_;
};

// One solution of the engine model: its diamonds, then its layers; the
// mass, price and optimisation solution at the last commit.
class SolutionTreeItem final : public TreeItem, public VitrelSolutionItem {
public:
    // Children from the engine solution, coloured; observes the solution;
    // makes the solution's automation object.
    explicit SolutionTreeItem(Kavem::Solution* solution);
    ~SolutionTreeItem() override;

    Kavem::Solution* GetSolution() const override { return solution_; }
    CVitrelSolution* GetAutomation() const { return automation_; }
    // Unique among the items of the run; host events name the item by it.
    uint64_t GetSerial() const { return serial_; }
    double GetTotalPrice() const;
    double GetTotalMass() const;
    // The total price when its group placed the item: the key the group's
    // list is ordered by.
    double GetPlacedPrice() const { return placedPrice_; }
    void SetPlacedPrice(double price) { placedPrice_ = price; }
    double GetMassChange() const override { return GetTotalMass() - storedMass_; }
    double GetPriceChange() const override { return GetTotalPrice() - storedPrice_; }
    int GetNumber() const { return number_; }
    bool IsModified() const override { return modified_; }
    int GetGradingState() const override { return gradingState_; }

    // The automation object's view: flag A is the modified mark, flag B
    // the re-syncing mark; actions 3 and 4 roll back and commit.
    bool RunAction(int action) override;
    bool GetFlagA() const override { return modified_; }
    void SetFlagA(bool value) override { modified_ = value; }
    bool GetFlagB() const override { return resyncing_; }
    bool GetOpenModel(double* roughMass, double* densityFactor) const override;
    POLYHEDRON* MakeDiamondPolyhedron(Kavem::Diamond* diamond) const override;
    void BroadcastEvent(int code, intptr_t parameter) override;

    std::string GetName() const override;
    std::string GetLabel() const override;
    bool CanDo(int operation) override;
    // 3 rollback, 4 commit, 5 the owner removes the solution from every
    // group, which deletes this item: callers touch nothing of it after.
    void Do(int operation) override;
    int GetDefaultVisibility() const override { return 1; }
    bool HasChildren() const override { return true; }
    std::vector<TreeItem*> GetChildren() const override { return children_; }
    void Accept(Visitor* visitor, bool recurse) override;
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override;

    // Takes o into the engine solution: unmodified and of the same shape,
    // by position into the present diamonds and layers; unmodified and of
    // another shape, as new children; modified, as the solution's result
    // (children rebound when the shape is the same). Nothing for null.
    void Resync(Kavem::KavemOptimizationSolution* o, bool modified);
    bool Commit();
    bool Rollback();

    enum GradingState { NOT_GRADED = 1, ESTIMATING = 2, ESTIMATED_SHOWN = 3, OTHER_SHOWN = 4 };
    // Requests 1-4 of the automation layer, by the grading state table.
    bool RequestGrading(int request) override;
    // The estimation ended: every diamond takes its third clarity text as
    // grade; false, with nothing changed, when one of them is empty.
    bool ApplyEstimatedGrades();

private:
    void BuildChildren(bool coloured, bool announce);
    void DeleteChildren(bool announce);
    void UpdateItem(TreeItem* item);
    std::vector<DiamondTreeItem*> DiamondChildren() const;
    // Each diamond takes its second (false: third) clarity text as grade.
    void ShowGrades(bool second);

    Kavem::Solution* solution_;
    Kavem::KavemOptimizationSolution* stored_ = nullptr;
    double storedMass_ = 0;
    double storedPrice_ = 0;
    double placedPrice_ = 0;
    int storedGradingState_ = 1;
    bool modified_ = false;
    int number_ = -1;
    bool resyncing_ = false;
    int gradingState_ = 1;
    std::vector<TreeItem*> children_;
    CVitrelSolution* automation_ = nullptr;
    uint64_t serial_;
};

class DiamondTreeItem final : public TreeItem, public IClarityTarget {
public:
    DiamondTreeItem(Kavem::Diamond* diamond, SolutionTreeItem* solution);
    ~DiamondTreeItem() override;

    Kavem::Diamond* GetDiamond() const { return diamond_; }
    SolutionTreeItem* GetSolutionItem() const { return solution_; }
    std::string GetName() const override;
    void SetName(const std::string& name) override;
    // "%s: %.2f ct (%.0f $), " at full information, "%s: %.2f ct" else.
    std::string GetLabel() const override;
    bool CanDo(int operation) override { return operation == TREE_OP_COLOR; }
    void Do(int operation) override;
    void Accept(Visitor* visitor, bool recurse) override;
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override;
    // Observes the new diamond instead of the former one.
    void Rebind(Kavem::Diamond* diamond);
    ClarityResult& GetClarityTexts() { return *clarity_; }
    Kavem::Diamond* GetClarityDiamond() override { return diamond_; }
    // The solution item's serial, which the done message names.
    intptr_t GetClarityOwner() override;
    std::shared_ptr<ClarityResult> GetClarityResult() override { return clarity_; }
    // The zones of the diamond near the stone's model (threshold 0.03),
    // made on first use and kept; null when they cannot be made (a failed
    // calculation is logged once and not tried again).
    ZoneCalc::ZoneModel* GetZones();
    // The placement plug-ins set (identity at first).
    CONFORM& GetPlacement() { return placement_; }
    // The plug-ins' face of the diamond, made once; the item keeps one
    // reference and releases it when it goes.
    IVitrelDiamondAutomation* GetDiamondAutomation() const { return diamondAutomation_; }
    void SetDiamondAutomation(IVitrelDiamondAutomation* automation);
    bool IsDiamond() const override { return true; }
    bool GetDiamondAxis(DEVORU* axis) const override;
    bool GetDiamondFrame(DEVORU* xAxis, DEVORU* normal, DEVORU* origin) const override;
    // The grade of that name (ignoring case) of the current appraiser;
    // false, with the diamond unchanged, when it cannot be set.
    bool SetGradeFromText(const std::string& text);

private:
    std::shared_ptr<ClarityResult> clarity_ = std::make_shared<ClarityResult>();
    std::unique_ptr<ZoneCalc::ZoneModel> zones_;
    bool zonesTried_ = false;
    CONFORM placement_{getIdentitySpin(), DEVORU(0, 0, 0), 1.0};
    IVitrelDiamondAutomation* diamondAutomation_ = nullptr;
    Kavem::Diamond* diamond_;
    SolutionTreeItem* solution_;
    mutable std::string name_;
};

class LayerTreeItem final : public TreeItem {
public:
    LayerTreeItem(Kavem::Layer* layer, SolutionTreeItem* solution) : layer_(layer), solution_(solution) {}
    Kavem::Layer* GetLayer() const { return layer_; }
    void SetEngineLayer(Kavem::Layer* layer) { layer_ = layer; }
    // The layer's name, or "Plane 1: Empty" without one.
    std::string GetName() const override;
    bool HasExclusiveChildren() const override { return true; }
    bool HasChildren() const override { return true; }
    // Visited only with an engine layer.
    void Accept(Visitor* visitor, bool recurse) override;

private:
    Kavem::Layer* layer_;
    SolutionTreeItem* solution_;
};

class SolutionsGroupTreeItem final : public TreeItem {
public:
    explicit SolutionsGroupTreeItem(Kavem::KavemModel* model);
    ~SolutionsGroupTreeItem() override;

    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    bool CanDo(int operation) override { return operation == TREE_OP_DELETE; }
    // 5: asks "Delete the <label>?"; on yes the owner removes the group,
    // which deletes this item.
    void Do(int operation) override;
    bool HasChildren() const override { return true; }
    std::vector<TreeItem*> GetChildren() const override;
    void Accept(Visitor* visitor, bool recurse) override;
    // 1556: every group lists the new solution; 1557: its item goes.
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override;

    // Before the first item of a price not above the item's; announced.
    void InsertSolution(SolutionTreeItem* item);
    // Where InsertSolution puts the item: before the first of a placed
    // price not above its total price, which it takes as its placed price.
    // The list stays in falling placed price, so a binary search finds it.
    std::vector<SolutionTreeItem*>::iterator PlaceOf(SolutionTreeItem* item);
    // Removes the first item of the solution; posts 33209 in any case.
    void RemoveSolution(Kavem::Solution* solution);
    // Deletes every item, last first; posts 33209.
    void RemoveAll();
    // 0 all, bit value 2 the selected items, any other filter none.
    std::vector<SolutionTreeItem*> GetSolutionItems(int filter) const;
    const std::vector<SolutionTreeItem*>& Items() const { return items_; }

private:
    Kavem::KavemModel* model_;
    std::vector<SolutionTreeItem*> items_;
    std::string name_;
};

class SolutionsTreeItem final : public TreeItem {
public:
    // With engine solutions: their numbers made unique, then a group
    // "Loaded solutions" holding them.
    explicit SolutionsTreeItem(Kavem::KavemModel* model);
    ~SolutionsTreeItem() override;

    std::string GetName() const override;
    bool HasExclusiveChildren() const override { return true; }
    bool HasChildren() const override { return true; }
    std::vector<TreeItem*> GetChildren() const override;
    void Accept(Visitor* visitor, bool recurse) override;

    // Appends the group, owns it and announces it.
    void AddGroup(SolutionsGroupTreeItem* group);
    // Empties, announces and deletes the group.
    void RemoveGroup(SolutionsGroupTreeItem* group);
    void RemoveSolution(Kavem::Solution* solution);
    std::vector<SolutionTreeItem*> GetSolutionItems(int filter) const;
    // The first item of the solution; with null the item of the highest
    // total price (the first of equals); null when none.
    SolutionTreeItem* FindSolutionItem(Kavem::Solution* solution) const;
    const std::vector<SolutionsGroupTreeItem*>& Groups() const { return groups_; }

private:
    Kavem::KavemModel* model_;
    std::vector<SolutionsGroupTreeItem*> groups_;
};

class ModelTreeItem final : public TreeItem {
public:
    // Builds the scan, inclusions and solutions items; observes the model.
    explicit ModelTreeItem(Kavem::KavemModel* model, RootTreeItem* root = nullptr);
    RootTreeItem* GetRoot() const { return root_; }
    ~ModelTreeItem() override;

    Kavem::KavemModel* GetModel() const { return model_; }
    ScanTreeItem* GetScan() const { return scan_; }
    InclusionsTreeItem* GetInclusions() const { return inclusions_; }
    SolutionsTreeItem* GetSolutions() const { return solutions_; }

    std::string GetName() const override;
    // The name; at full information with " %.2f ct" and the mass.
    std::string GetLabel() const override;
    // The engine's rename, which throws for a name already taken.
    void SetName(const std::string& name) override;
    bool CanDo(int operation) override { return operation == TREE_OP_COLOR; }
    // 1: the colour of the kind 5 model into kinds 1, 2 and 3.
    void Do(int operation) override;
    bool HasChildren() const override { return true; }
    std::vector<TreeItem*> GetChildren() const override;
    void Accept(Visitor* visitor, bool recurse) override;

    std::vector<SolutionTreeItem*> GetSolutionItems(int filter) const;
    // A group named "<text> <n>" with the first free n.
    SolutionsGroupTreeItem* AddSolutionsGroup(const std::string& text);

private:
    Kavem::KavemModel* model_;
    RootTreeItem* root_;
    ScanTreeItem* scan_;
    InclusionsTreeItem* inclusions_;
    SolutionsTreeItem* solutions_;
};

// The elements of an engine walk, which is released.
template <class T>
std::vector<T*> CollectEngineItems(Kavem::OneWayIterator<T*>* walk)
{
    std::vector<T*> items;
    if (!walk)
        return items;
    while (walk->hasNext())
        if (T* item = walk->next())
            items.push_back(item);
    walk->Release();
    return items;
}

// The tree that holds the item (found through its owners), or null.
TreeModel* TreeOfItem(TreeItem* item);
// Broadcasts a host event through the workspace of the tree that holds
// the item (found through its owners); nothing outside such a tree.
void BroadcastFromItem(TreeItem* item, int code, intptr_t parameter);

// The name of an engine inclusion (of the engine or of the viewer).
std::string EngineInclusionName(Kavem::Inclusion* inclusion);
// The vertices of a geometric model mapped by its placement.
std::vector<DEVORU> PlacedVertices(const Kavem::GeometricModel& model);

// Makes the model's solution numbers unique and positive, visiting the
// solutions in the model's order; each renumbered solution sends 1592.
// True when a number changed.
bool RenumberSolutions(Kavem::KavemModel* model);
// The same over a list of solutions, in its order.
bool RenumberSolutionList(const std::vector<Kavem::Solution*>& solutions);

// What an item stands for: exactly the pointer of the item's kind is set.
class TIConvertorVisitor final : public DefaultVisitor {
public:
    explicit TIConvertorVisitor(TreeItem* item);
    void VisitDiamond(DiamondTreeItem* item) override { diamond = item; }
    void VisitModel(ModelTreeItem* item) override { model = item; }
    void VisitSolutions(SolutionsTreeItem* item) override { solutions = item; }
    void VisitSolution(SolutionTreeItem* item) override { solution = item; }
    void VisitLayer(LayerTreeItem* item) override { layer = item; }
    void VisitInclusion(InclusionTreeItem* item) override { inclusion = item; }

    DiamondTreeItem* diamond = nullptr;
    ModelTreeItem* model = nullptr;
    SolutionsTreeItem* solutions = nullptr;
    SolutionTreeItem* solution = nullptr;
    LayerTreeItem* layer = nullptr;
    InclusionTreeItem* inclusion = nullptr;
};

// Moves the engine diamond or layer behind each visited item by a
// placement (through its 3D-object interface) and announces the update.
class MoveObjectVisitor final : public DefaultVisitor {
public:
    explicit MoveObjectVisitor(const CONFORM* placement) : placement_(placement) {}
    void VisitDiamond(DiamondTreeItem* item) override;
    void VisitLayer(LayerTreeItem* item) override;

private:
    void Move(Kavem::IQueryGuid* object, TreeItem* item);

    const CONFORM* placement_;
};

// Pushes a recognition result (a placement) into the engine diamond, layer
// or inclusion behind each visited item through its placement interface,
// and announces the update; an inclusion made for a viewer container is
// refused with the internal error "RecoVis-001".
class RecognitionVisitor final : public DefaultVisitor {
public:
    explicit RecognitionVisitor(const CONFORM* result) : result_(result) {}
    void VisitDiamond(DiamondTreeItem* item) override;
    void VisitLayer(LayerTreeItem* item) override;
    void VisitInclusion(InclusionTreeItem* item) override;

private:
    void Apply(Kavem::IQueryGuid* object, TreeItem* item);

    const CONFORM* result_;
};

class SceneManager;
class Scene;

// The row icon of one item (images of bitmap 278): with an active scene 2
// when the item is effectively visible in it, else 1; 4 for the active
// item; 0 without an active scene.
class IconChoser final : public DefaultVisitor {
public:
    IconChoser(const SceneManager* scenes, const Scene* activeScene) : scenes_(scenes), activeScene_(activeScene) {}
    // Lets the item (not its children) accept the chooser.
    void Accept(TreeItem* item) { item->Accept(this, false); }
    void VisitDefault(TreeItem* item) override;
    int GetImage() const { return image_; }

private:
    const SceneManager* scenes_;
    const Scene* activeScene_;
    int image_ = 0;
};
