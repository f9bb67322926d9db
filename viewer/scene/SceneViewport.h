#pragma once
// The viewport of one scene window: its camera, the figure elements that
// draw the tree's items that are effectively visible in its scene, and
// when the window must be repainted. It observes the tree and its items.
// GUI thread only.

#include "api/KavemObjects.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneContext.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Scene;
class SceneItem;
class SceneManager;
class SceneTree;

// Draws one tree item in a scene (the element kinds come with the figure
// elements); a group element answers for its members too.
class FigureViewportElement {
public:
    virtual ~FigureViewportElement() = default;
    virtual SceneItem* GetItem() const = 0;
    virtual bool IsFor(const SceneItem* item) const { return item == GetItem(); }
    virtual void Draw(void* context, SceneCamera& camera) = 0;
    // Drops cached geometry.
    virtual void Invalidate() = 0;
};

// Makes the element of an item, or null. Installed by the figure elements;
// without one no item has an element.
using FigureElementFactory = std::function<FigureViewportElement*(SceneItem*)>;
void SetFigureElementFactory(FigureElementFactory factory);
const FigureElementFactory& GetFigureElementFactory();

class SceneViewport;
class ICustomContextMenu;

class FigureViewportContainer : public Kavem::IObserver {
public:
    explicit FigureViewportContainer(SceneViewport* owner) : owner_(owner) {}
    ~FigureViewportContainer();

    void AddElement(SceneItem* item);
    void RemoveElement(SceneItem* item);
    // The elements of all those items go, in one pass (their observers
    // are the caller's to remove).
    void RemoveElements(const std::unordered_set<const SceneItem*>& items);
    // True when it changed what is shown.
    bool ShowElement(SceneItem* item, bool show);
    bool HasVisibleElement(const SceneItem* item) const;
    // The shown elements, the last shown first.
    void Draw(void* context);
    size_t VisibleCount() const { return visible_.size(); }

    bool QueryGuid(const GUID& id, void** out) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    // 1580: the scanned model moved; 2556: the item's elements drop their
    // caches, and the view repaints when one is shown.
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override;

private:
    std::vector<std::unique_ptr<FigureViewportElement>> elements_;
    std::vector<FigureViewportElement*> visible_;
    // The last element made for each item.
    std::unordered_map<const SceneItem*, FigureViewportElement*> lastOf_;
    SceneViewport* owner_;
};

class SceneViewport : public Kavem::IObserver {
public:
    // The camera starts at scale 0.15.
    SceneViewport(Scene* scene, SceneManager* manager);
    virtual ~SceneViewport();
    SceneViewport(const SceneViewport&) = delete;
    SceneViewport& operator=(const SceneViewport&) = delete;

    SceneCamera& GetCamera() { return camera_; }
    // The scene context tools draw and pick through, owned.
    CSceneContext& GetSceneContext() { return sceneContext_; }
    Scene* GetScene() const { return scene_; }
    FigureViewportContainer& GetContainer() { return container_; }
    // Observes the tree and adds every item (null: lets the old one go).
    void SetTreeModel(SceneTree* tree);
    // Whether the window exists to be repainted.
    void SetHasWindow(bool has) { hasWindow_ = has; }

    void AddSubtree(SceneItem* item);
    void RemoveSubtree(SceneItem* item);
    void ForgetSubtree(SceneItem* item, std::unordered_set<const SceneItem*>& gone);
    void ShowItem(SceneItem* item);
    void HideItem(SceneItem* item);
    // Repaints once when something changed and updates are not held.
    void Refresh();
    bool IsDirty() const { return dirty_; }
    int GetUpdateLock() const { return updateLock_; }

    bool QueryGuid(const GUID& id, void** out) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message) override;

    // The window's custom context menu, made at construction by the
    // program's maker and released with the viewport; null without one.
    ICustomContextMenu* GetCustomMenu() const { return customMenu_; }
    using CustomMenuMaker = ICustomContextMenu* (*)();
    static void SetCustomMenuMaker(CustomMenuMaker maker);

    // ---- The steps of a mouse drag (client coordinates) ----
    // Activates the scene and starts the drag of the mouse mode; a contour
    // being edited over the scene takes the press instead.
    void ViewportBeginDrag(uint32_t flags, int x, int y);
    // The rubber band follows, an edited contour sees the move, a sideways
    // drag over a photo steps through the photo set, or a left drag moves
    // objects or the view.
    void ViewportDrag(uint32_t flags, int x, int y, bool armed);
    // Ends the drag (an edited contour gets the release first); the camera
    // draws at full quality again.
    void ViewportEndDrag(uint32_t flags, int x, int y);
    // The client point moved by the scene's scroll position.
    void ClientToLogical(int& x, int& y) const;
    // Offers the mouse leaving to the scene tools; handled.
    bool ViewportMouseLeave();
    SceneManager* GetManager() const { return manager_; }
    int pressPoint[2] = {0, 0};
    int lastPoint[2] = {0, 0};
    uint32_t pressFlags = 0;

protected:
    // Erases and repaints the window.
    virtual void Invalidate() {}
    // Draws the rubber band's rectangle, or takes it away when drawn.
    virtual void InvertRubberBand(int, int, int, int) {}

private:
    friend class FigureViewportContainer;
    // Moves the open model's current photo set by step photos.
    void StepPhoto(int step);
    // True while the shown photo's pose holds the camera (not in the mode
    // states 8 and 9).
    bool PhotoHoldsCamera() const;

    SceneTree* tree_ = nullptr;
    Scene* scene_;
    SceneManager* manager_;
    bool hasWindow_ = false;
    bool dirty_ = false;
    int updateLock_ = 0;
    SceneCamera camera_;
    CSceneContext sceneContext_;
    FigureViewportContainer container_{this};
    ICustomContextMenu* customMenu_ = nullptr;
};
