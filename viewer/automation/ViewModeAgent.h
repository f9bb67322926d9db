#pragma once
// The view-mode agent: hears on the message center that the work mode or
// the window layout changed and applies the work mode's state to the
// scenes (a plain view, a fitted view, photo browsing, one scene holding
// the workspace busy, a panel of its own, a posed picture of the model);
// while photos are browsed it keeps the active scene on the model's
// current photo. GUI thread only.

#include "viewer/automation/BlwInterface.h"
#include "viewer/automation/MessageCenter.h"

#include <memory>

class CPhotoItem;
class CVitrelAutomation;
class IPhotoItem;
class Scene;

// What the agent asks of the workspace (one implementation over the
// workspace; tests give their own).
class ViewModeServices {
public:
    virtual ~ViewModeServices() = default;
    // An open document with a model.
    virtual bool HasModel() = 0;
    // The mode state of the current work mode.
    virtual int GetModeState() = 0;
    // The scene frame's page: 0 the scenes, 1 the photo list.
    virtual int GetPage() = 0;
    virtual void ShowPage(int page) = 0;
    virtual void ShowPanel(int id) = 0;
    virtual void ClosePanel(int id) = 0;
    // A command posted to the main window.
    virtual void PostCommand(int id) = 0;
    virtual Scene* GetActiveScene() = 0;
    virtual int GetSceneCount() = 0;
    virtual Scene* GetScene(int index) = 0;
    // The active scene's viewport size.
    virtual void GetActiveViewportSize(int* width, int* height) = 0;
    // The model's current photo (no reference added), or null.
    virtual IPhotoItem* GetCurrentPhoto() = 0;
    // The photo one stereo step before it in the current set, or null.
    virtual IPhotoItem* GetStereoStepPartner(IPhotoItem* photo) = 0;
    // Stereo output switched on and not blocked.
    virtual bool IsStereoOutputOn() = 0;
    // The document's fit-to-model view (or the cameras centred without
    // one).
    virtual void ResetView() = 0;
    // Fits the scenes to the model's current object; false when it has
    // none.
    virtual bool FitScenesToModel() = 0;
    virtual void RefreshAllScenes() = 0;
    virtual void RefreshViews() = 0;
};

// The ten messages the agent hears (channel 2: whatever channel carries
// them).
constexpr GUID VIEW_MODE_MSG_LAYOUT = MakeGuid("{C25E5BBB-33EB-4340-9D08-5C16700BAC24}");
constexpr GUID VIEW_MODE_MSG_WORK_MODE = MakeGuid("{6FA68839-3D57-49A3-A136-57724D0AD8BD}");
constexpr GUID VIEW_MODE_MSG_770 = MakeGuid("{087D38CF-6426-47E1-A706-15FD6E19CF17}");
constexpr GUID VIEW_MODE_MSG_BUSY = MakeGuid("{9536B2AD-826E-4433-A942-2AB4C742F9AE}");
constexpr GUID VIEW_MODE_MSG_257 = MakeGuid("{99E7FBCE-6ED8-4F36-9759-7F6E84776E25}");
constexpr GUID VIEW_MODE_MSG_259 = MakeGuid("{0019E39D-5D60-4158-AC6F-13A381AD4F56}");
constexpr GUID VIEW_MODE_MSG_258 = MakeGuid("{FEE9C2FD-396E-4AFC-8DC2-A9114A77F4C2}");
constexpr GUID VIEW_MODE_MSG_260 = MakeGuid("{091E0E76-B7F9-42C0-9975-26B66817EC9C}");
constexpr GUID VIEW_MODE_MSG_11 = MakeGuid("{0E36A1CD-113B-48BD-83B9-3593AC13C215}");
constexpr GUID VIEW_MODE_MSG_0 = MakeGuid("{46DF2601-36D6-437E-B72B-1EF67EE2783E}");

class CViewModeAgent final : public IOnMessageListener, public TBlwRefCounted<IBlwInterface> {
public:
    // Keeps a reference on the center until it leaves it.
    CViewModeAgent(std::unique_ptr<ViewModeServices> services, IVitrelMessageCenter* center);
    // Leaves the message center everywhere: no Send reaches it afterwards.
    ~CViewModeAgent() override;
    CViewModeAgent(const CViewModeAgent&) = delete;
    CViewModeAgent& operator=(const CViewModeAgent&) = delete;

    // The ten subscriptions on channel 2, in table order.
    bool Subscribe();
    bool OnMessage(int channel, const GUID* message, intptr_t value) override;
    int QueryImpl(const GUID* id, void** out) override;

    // Leaves the current state and enters k; nothing for the current state
    // or states from 10 up. Answers the state now applied.
    int ApplyModeState(int k);
    int GetModeState() const { return state_; }
    bool IsHolding() const { return hold_; }
    int GetSavedPage() const { return savedPage_; }
    CPhotoItem* GetPosedItem() const { return posed_; }

private:
    void PhotoStep();
    void AlignCamera();
    void EnterPosedPicture(Scene* scene);

    std::unique_ptr<ViewModeServices> services_;
    IVitrelMessageCenter* center_;
    CPhotoItem* posed_ = nullptr;
    bool hold_ = false;
    int state_ = 0;
    int savedPage_ = 1;
};

// Makes the agent for the root's workspace and message center, subscribed
// to its messages; null without a workspace or center. The caller gets
// the one reference.
CViewModeAgent* CreateViewModeAgent(CVitrelAutomation* root);
