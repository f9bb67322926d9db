#pragma once
// The model tree of a document: the invisible root, the engine models the
// file manager reported, the document's viewer inclusions, the stone's
// placement and the lookup table over the stone's polyhedron. Main thread
// only.

#include "viewer/shell/TreeItems.h"

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

class C3DInclusionContainer;
class CKavemVitrelInclusion;
class PolishedSideTable;
class POLYHEDRON;
class SceneManager;

enum : int {
    HOST_EVENT_INCLUSION = 769,
    HOST_EVENT_DIAMOND_CHANGED = 1281,
    INCLUSION_ADDED = 0,
    INCLUSION_REMOVED = 1,
};

// The tree's GUI updates held for a scope: MessageDisableGuiUpdate to the
// tree's observers now, MessageEnableGuiUpdate at the end (nothing for a
// null tree).
class HeldTreeUpdates {
public:
    explicit HeldTreeUpdates(TreeModel* tree);
    ~HeldTreeUpdates();
    HeldTreeUpdates(const HeldTreeUpdates&) = delete;
    HeldTreeUpdates& operator=(const HeldTreeUpdates&) = delete;

private:
    TreeModel* tree_;
};

// Its observer face is what the engine's file manager reports new models to.
class TreeModel : public TreeSubject, public SceneTree {
public:
    SceneItem* GetRootSceneItem() const override;
    void NotifyTreeObservers(Kavem::IMessage* message) override { UpdateAllObservers(nullptr, message); }
    TreeModel();
    // Deletes the items, then destroys the engine models, then deletes
    // each container before releasing its inclusion.
    ~TreeModel() override;

    bool IsModified() const { return false; }
    void SetModified(bool) {}
    // 1570: the model is kept and gets its item; others are ignored.
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override;

    RootTreeItem* GetRootItem() const { return root_; }
    ModelTreeItem* GetTopItem() const;
    const std::vector<Kavem::KavemModel*>& GetModels() const { return models_; }
    void SetSceneManager(SceneManager* scenes) { sceneManager_ = scenes; }
    SceneManager* GetSceneManager() const override { return sceneManager_; }

    PolishedSideTable* GetLookup();
    void BuildLookup();

    bool HasInclusion(Kavem::Inclusion* inclusion) const;
    // Wraps the container (the model then owns both).
    void AddInclusionFromContainer(C3DInclusionContainer* container);
    // Takes the inclusion: listed in the engine model, shown in the tree
    // and announced as host event 769 {0, container id}.
    void AddInclusion(CKavemVitrelInclusion* inclusion);
    // The first listed inclusion of the container leaves the lists and is
    // released; the container goes back to the caller. 769 {1, id}.
    void RemoveInclusion(C3DInclusionContainer* container);
    const std::vector<CKavemVitrelInclusion*>& GetInclusions() const { return inclusions_; }

    // Through the scene manager's workspace; false without one.
    bool BroadcastEvent(int code, intptr_t parameter);

    // The three auxiliary models of the stone (owned; null when none).
    POLYHEDRON* GetAuxModel(int index) const;
    // Takes the three models (null entries allowed), deleting those held.
    void SetAuxModels(POLYHEDRON* const* models);

    const BASIS& GetPlacement() const { return placement_; }
    void SetPlacement(const BASIS& placement) { placement_ = placement; }

private:
    void BroadcastInclusion(int action, const C3DInclusionContainer* container);

    std::vector<Kavem::KavemModel*> models_;
    // The models of models_, for the look-up per new model: a model goes
    // into both and out of both together.
    std::unordered_set<const Kavem::KavemModel*> known_;
    RootTreeItem* root_;
    SceneManager* sceneManager_ = nullptr;
    std::vector<CKavemVitrelInclusion*> inclusions_;
    PolishedSideTable* lookup_ = nullptr;
    BASIS placement_;
    std::array<std::unique_ptr<POLYHEDRON>, 3> auxModels_;
};
