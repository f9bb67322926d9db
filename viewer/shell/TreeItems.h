#pragma once
// The kinds of the model tree's items: the invisible root, the stone's
// model with its scan, inclusions and points, and the solutions item with
// its groups, solutions, diamonds and layers.

#include "viewer/shell/TreeItem.h"

#include <string>
#include <vector>

class C3DInclusionContainer;

class RootTreeItem final : public TreeItem {
public:
    ~RootTreeItem() override;
    // Appends a model item and announces it; answers it.
    ModelTreeItem* AddModel(Kavem::KavemModel* model);
    // Removes and deletes the first item of the model (not the model).
    void RemoveModel(Kavem::KavemModel* model);
    bool HasChildren() const override { return true; }
    std::vector<TreeItem*> GetChildren() const override;
    void Accept(Visitor* visitor, bool recurse) override;

private:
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
    // Removes the item (if any); posts command 33014.
    void RemoveByContainer(C3DInclusionContainer* container);

private:
    InclusionTreeItem* Append(InclusionTreeItem* item);
    void RemoveItem(std::vector<InclusionTreeItem*>::iterator at);

    Kavem::KavemModel* model_;
    std::vector<InclusionTreeItem*> items_;
};

// One solution of the engine model.
class SolutionTreeItem : public TreeItem {
public:
    explicit SolutionTreeItem(Kavem::Solution* solution) : solution_(solution) {}
    Kavem::Solution* GetSolution() const { return solution_; }
    // The total price of the solution's diamonds.
    virtual double GetTotalPrice() const { return 0.0; }
    int GetDefaultVisibility() const override { return 1; }
    bool HasChildren() const override { return true; }
    void Accept(Visitor* visitor, bool recurse) override;

private:
    Kavem::Solution* solution_;
};

class DiamondTreeItem : public TreeItem {
public:
    void Accept(Visitor* visitor, bool recurse) override;
};

class LayerTreeItem : public TreeItem {
public:
    explicit LayerTreeItem(Kavem::Layer* layer) : layer_(layer) {}
    Kavem::Layer* GetLayer() const { return layer_; }
    // Visited only with an engine layer.
    void Accept(Visitor* visitor, bool recurse) override;

private:
    Kavem::Layer* layer_;
};

class SolutionsGroupTreeItem final : public TreeItem {
public:
    explicit SolutionsGroupTreeItem(Kavem::KavemModel* model);
    ~SolutionsGroupTreeItem() override;

    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    bool HasChildren() const override { return true; }
    std::vector<TreeItem*> GetChildren() const override;
    void Accept(Visitor* visitor, bool recurse) override;

    // Before the first item of a price not above the item's; announced.
    void InsertSolution(SolutionTreeItem* item);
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
    const std::vector<SolutionsGroupTreeItem*>& Groups() const { return groups_; }

private:
    Kavem::KavemModel* model_;
    std::vector<SolutionsGroupTreeItem*> groups_;
};

class ModelTreeItem final : public TreeItem {
public:
    // Builds the scan, inclusions and solutions items; observes the model.
    explicit ModelTreeItem(Kavem::KavemModel* model);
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
    ScanTreeItem* scan_;
    InclusionsTreeItem* inclusions_;
    SolutionsTreeItem* solutions_;
};

// The name of an engine inclusion (of the engine or of the viewer).
std::string EngineInclusionName(Kavem::Inclusion* inclusion);
// The vertices of a geometric model mapped by its placement.
std::vector<DEVORU> PlacedVertices(const Kavem::GeometricModel& model);
