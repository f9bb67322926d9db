#pragma once
// The model tree's item base, its messages and the visitor interface.
// Items and the tree model speak the engine's subject/observer protocol,
// so engine and tree messages reach the same observers. Main thread only.

#include "api/KavemObjects.h"
#include "api/SubjectImpl.h"
#include "viewer/scene/SceneItem.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class wxMenu;
class TreeItem;
class RootTreeItem;
class ModelTreeItem;
class ScanTreeItem;
class InclusionsTreeItem;
class InclusionTreeItem;
class PointTreeItem;
class SolutionsTreeItem;
class SolutionsGroupTreeItem;
class SolutionTreeItem;
class DiamondTreeItem;
class LayerTreeItem;


enum : uint32_t {
    MSG_SOLUTION_ADDED = 1556,
    MSG_SOLUTION_DELETED = 1557,
    MSG_MODEL_CREATED = 1570,
    MSG_DIAMOND_CHANGED = 1590,
    MSG_SOLUTION_CHANGED = 1592,
    MSG_BEFORE_MODEL_DELETE = 2500,
    MSG_OBJECT_MODIFIED = 2505,
    MSG_TI_ADDED = 2550,
    MSG_TI_DELETED = 2551,
    MSG_TI_SELECTION_CHANGED = 2554,
    MSG_EXPAND_TREE_ITEM = 2555,
    MSG_UPDATE_TREE_ITEM = 2556,
};

// Commands the tree posts to the main window.
enum : int {
    CMD_INCLUSIONS_CHANGED = 33014,
    CMD_SOLUTIONS_CHANGED = 33209,
    CMD_TREE_OPERATION_FIRST = 1324,
};

// Context-menu operations.
enum : int {
    TREE_OP_PROPERTIES = 0,
    TREE_OP_COLOR = 1,
    TREE_OP_RENAME = 2,
    TREE_OP_ROLLBACK = 3,
    TREE_OP_COMMIT = 4,
    TREE_OP_DELETE = 5,
    TREE_OP_COUNT = 11,
};

// Thrown by SetName of an item that cannot be renamed; the label editor
// catches it.
class TreeRenameRefused : public std::runtime_error {
public:
    TreeRenameRefused() : std::runtime_error("This tree item cannot be renamed") {}
};

// ---- Messages -------------------------------------------------------------------

// Heap messages: count 1 at creation, the sender releases after sending.
class TreeHeapMessage : public Kavem::MessageBase {
public:
    void freeSelf() override { delete this; }

protected:
    virtual ~TreeHeapMessage() = default;
};

class MessageTIAdded final : public TreeHeapMessage, public SceneItemMessage {
public:
    MessageTIAdded(TreeItem* item, TreeItem* after, TreeItem* parent) : item(item), after(after), parent(parent) {}
    SceneItem* GetSceneItem() const override;
    uint32_t GetTypeID() const override { return MSG_TI_ADDED; }
    void Sprint(Kavem::CString& text) override { text = "New tree item is inserted"; }
    TreeItem* item;
    TreeItem* after;  // null: first
    TreeItem* parent;
};

class MessageTIDeleted final : public TreeHeapMessage, public SceneItemMessage {
public:
    MessageTIDeleted(TreeItem* item, TreeItem* parent) : item(item), parent(parent) {}
    SceneItem* GetSceneItem() const override;
    uint32_t GetTypeID() const override { return MSG_TI_DELETED; }
    void Sprint(Kavem::CString& text) override { text = "A tree item is to be destroyed"; }
    TreeItem* item;
    TreeItem* parent;
};

class MessageTISelectionChanged final : public TreeHeapMessage, public SceneItemMessage {
public:
    MessageTISelectionChanged(TreeItem* item, int32_t selected) : item(item), selected(selected) {}
    SceneItem* GetSceneItem() const override;
    uint32_t GetTypeID() const override { return MSG_TI_SELECTION_CHANGED; }
    void Sprint(Kavem::CString& text) override { text = "A tree item's was selected or unselected"; }
    TreeItem* item;
    int32_t selected;
};

// Stack messages: not counted.
class TreeStackMessage : public SceneStackMessage {};

class MessageBeforeModelDelete final : public TreeStackMessage {
public:
    uint32_t GetTypeID() const override { return MSG_BEFORE_MODEL_DELETE; }
    void Sprint(Kavem::CString& text) override
    {
        text = "This is to notify observers that the subject is about to be deleted";
    }
};

// "Updated (modified) object", not counted.
class MessageObjectModified final : public TreeStackMessage {
public:
    explicit MessageObjectModified(Kavem::IQueryGuid* object) : object(object) {}
    uint32_t GetTypeID() const override { return MSG_OBJECT_MODIFIED; }
    void Sprint(Kavem::CString& text) override { text = "Updated (modified) object"; }
    Kavem::IQueryGuid* object;
};

class MessageExpandTreeItem final : public TreeStackMessage {
public:
    MessageExpandTreeItem(TreeItem* item, int32_t expand) : item(item), expand(expand) {}
    uint32_t GetTypeID() const override { return MSG_EXPAND_TREE_ITEM; }
    void Sprint(Kavem::CString& text) override { text = std::string("Expand tree item ") + (expand ? "Yes" : "No"); }
    TreeItem* item;
    int32_t expand;
};

class MessageUpdateTreeItem final : public TreeStackMessage, public SceneItemMessage {
public:
    explicit MessageUpdateTreeItem(TreeItem* item) : item(item) {}
    SceneItem* GetSceneItem() const override;
    uint32_t GetTypeID() const override { return MSG_UPDATE_TREE_ITEM; }
    void Sprint(Kavem::CString& text) override { text = "Update tree item"; }
    TreeItem* item;
};

// ---- Visitors -------------------------------------------------------------------

class Visitor {
public:
    virtual ~Visitor() = default;
    virtual void VisitRoot(RootTreeItem* item) = 0;
    virtual void VisitModel(ModelTreeItem* item) = 0;
    virtual void VisitInclusions(InclusionsTreeItem* item) = 0;
    virtual void VisitInclusion(InclusionTreeItem* item) = 0;
    virtual void VisitScan(ScanTreeItem* item) = 0;
    virtual void Reserved1(TreeItem*) {}
    virtual void Reserved2(TreeItem*) {}
    virtual void VisitLayer(LayerTreeItem* item) = 0;
    virtual void VisitSolutions(SolutionsTreeItem* item) = 0;
    virtual void VisitSolutionsGroup(SolutionsGroupTreeItem* item) = 0;
    virtual void VisitSolution(SolutionTreeItem* item) = 0;
    virtual void VisitDiamond(DiamondTreeItem* item) = 0;
    virtual void VisitPoint(PointTreeItem* item) = 0;
    virtual void Reserved3(TreeItem*) {}
    virtual void Reserved4(TreeItem*) {}
    virtual void VisitDefault(TreeItem* item) = 0;
};

// Every operation calls VisitDefault, which does nothing.
class DefaultVisitor : public Visitor {
public:
    void VisitRoot(RootTreeItem* item) override;
    void VisitModel(ModelTreeItem* item) override;
    void VisitInclusions(InclusionsTreeItem* item) override;
    void VisitInclusion(InclusionTreeItem* item) override;
    void VisitScan(ScanTreeItem* item) override;
    void VisitLayer(LayerTreeItem* item) override;
    void VisitSolutions(SolutionsTreeItem* item) override;
    void VisitSolutionsGroup(SolutionsGroupTreeItem* item) override;
    void VisitSolution(SolutionTreeItem* item) override;
    void VisitDiamond(DiamondTreeItem* item) override;
    void VisitPoint(PointTreeItem* item) override;
    void VisitDefault(TreeItem*) override {}
};

// ---- Observer face --------------------------------------------------------------

// An observer that hands engine and tree messages to its owner.
template <class Owner>
class TreeObserverFace final : public Kavem::IObserver {
public:
    explicit TreeObserverFace(Owner& owner) : owner_(owner) {}
    bool QueryGuid(const GUID& id, void** out) override
    {
        if (id == IID_IObserver || id == Kavem::IID_IQueryGuid) {
            *out = static_cast<Kavem::IObserver*>(this);
            return true;
        }
        if (id == Kavem::IID_IRefCount) {
            *out = static_cast<Kavem::IRefCount*>(this);
            return true;
        }
        *out = nullptr;
        return false;
    }
    // Owned by the item or model that embeds it: never freed by a count.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override { owner_.OnUpdate(subject, message); }

private:
    Owner& owner_;
};

// ---- Items ----------------------------------------------------------------------

// The subject/observer side shared by items and the tree model: the item
// itself answers ISubject and IQueryGuid, its count face IRefCount and its
// observer face the observer id. Owned by their containers, so the count
// frees nothing.
class TreeSubject : public Kavem::ISubject, public Kavem::IRefCount, protected Kavem::SubjectOwner {
public:
    TreeSubject();
    virtual ~TreeSubject() = default;
    TreeSubject(const TreeSubject&) = delete;
    TreeSubject& operator=(const TreeSubject&) = delete;

    bool QueryGuid(const GUID& id, void** out) override;
    void AddObserver(Kavem::IObserver* observer) override { subject_.AddObserver(observer); }
    void RemoveObserver(Kavem::IObserver* observer) override { subject_.RemoveObserver(observer); }
    void UpdateAllObservers(Kavem::IObserver* sender, Kavem::IMessage* message) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    // The face that hears the engine objects the subject observes.
    Kavem::IObserver* ObserverFace() { return &observer_; }
    virtual void OnUpdate(Kavem::ISubject*, Kavem::IMessage*) {}

protected:
    // Sends a heap message to the observers and releases it.
    void Send(Kavem::MessageBase* message);
    uint32_t ownerAddRef() override { return 1; }
    uint32_t ownerRelease() override { return 1; }

private:
    Kavem::ISubjectImpl subject_;
    TreeObserverFace<TreeSubject> observer_;
};

class TreeItem : public TreeSubject, public SceneItem {
public:
    TreeItem() = default;
    // Tells the observers MessageBeforeModelDelete, then lets them go.
    ~TreeItem() override;

    virtual bool IsModified() const { return false; }
    virtual void SetModified(bool) {}
    // The item's menu (the caller deletes it); null when none can be made.
    wxMenu* CreateContextMenu();
    // (command id, text) in menu order: the operations CanDo allows.
    std::vector<std::pair<int, std::string>> ContextMenuEntries();
    virtual bool CanDo(int) { return false; }
    virtual void Do(int) {}
    virtual int GetInfoLevel() const { return infoLevel_; }
    virtual void SetInfoLevel(int level) { infoLevel_ = level; }
    virtual void Accept(Visitor* visitor, bool recurse);
    int GetDefaultVisibility() const override { return 2; }
    virtual TreeItem* GetParent() const { return visibilityParent_; }
    TreeItem* GetVisibilityParent() const override { return GetParent(); }
    std::vector<SceneItem*> GetSceneChildren() const override;
    void NotifyObservers(Kavem::IMessage* message) override { UpdateAllObservers(nullptr, message); }
    Kavem::ISubject* GetSubject() override { return this; }
    // The active mark is the current-item flag.
    bool IsCurrentItem() const override { return active_; }
    // Lets the item accept a move visitor (a diamond or layer moves).
    void MoveObject(const CONFORM& motion) override;
    virtual bool HasExclusiveChildren() const { return false; }
    // Throws TreeRenameRefused.
    virtual void SetName(const std::string& name);
    virtual std::string GetName() const { return {}; }
    virtual std::string GetLabel() const { return GetName(); }
    virtual bool HasChildren() const { return false; }
    virtual std::vector<TreeItem*> GetChildren() const { return {}; }
    // Sends MessageTISelectionChanged when the state changes.
    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }
    bool IsSelectedItem() const override { return selected_; }
    bool GetStateFlag() const { return active_; }
    void SetStateFlag(bool active) { active_ = active; }
    TreeItem* GetOwner() const { return owner_; }
    void SetOwner(TreeItem* owner) { owner_ = owner; }
    void SetVisibilityParent(TreeItem* parent) { visibilityParent_ = parent; }
    bool HasColour() const { return hasColour_; }
    uint32_t GetColour() const { return colour_; }
    void SetColour(uint32_t colour)
    {
        hasColour_ = true;
        colour_ = colour;
    }

protected:
    void AcceptChildren(Visitor* visitor);

private:
    TreeItem* visibilityParent_ = nullptr;
    TreeItem* owner_ = nullptr;
    bool selected_ = false;
    bool active_ = false;
    bool hasColour_ = false;
    uint32_t colour_ = 0;
    int infoLevel_ = 0;
};

// Calls function(item, data), then recurses depth first over the children.
void TraverseTreeItems(void (*function)(TreeItem*, void*), TreeItem* item, void* data);

// Queues a command to the application's main window (nothing without one).
void PostMainWindowCommand(int command);
