/*
 * Turns work-mode and layout messages into changes of the scenes, in two layers. An adapter
 * answers each request from whatever document, layout and scene manager the workspace has at that
 * moment, and a small state machine works through that adapter alone. OnMessage either reads the
 * mode state and passes it to ApplyModeState, or does the work that belongs to the state already
 * applied. ApplyModeState first undoes the old state and then enters the new one; the saved page,
 * the busy flag and the posed picture carry over between such changes. The factory at the end
 * joins both layers and subscribes the agent.
 */
#include "viewer/automation/ViewModeAgent.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "viewer/automation/AutoSceneManager.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/automation/VitrelPluginContract.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/scene/PhotoDisplay.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/scene/ZoneCalc.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/event.h>

#include <cstdlib>

namespace {

enum : int {
    MODE_PANEL = 33,
    CMD_ACTIVATE_SCENE_1 = 33155,
    CMD_ONE_SCENE_MODE = 32856,
    ALL_CHANNELS = 2,
};

const GUID* const SUBSCRIPTIONS[] = {&VIEW_MODE_MSG_LAYOUT, &VIEW_MODE_MSG_WORK_MODE, &VIEW_MODE_MSG_770,
                                     &VIEW_MODE_MSG_BUSY,   &VIEW_MODE_MSG_257,       &VIEW_MODE_MSG_259,
                                     &VIEW_MODE_MSG_258,    &VIEW_MODE_MSG_260,       &VIEW_MODE_MSG_11,
                                     &VIEW_MODE_MSG_0};

// The agent's view of the workspace.
class WorkSpaceServices final : public ViewModeServices {
public:
    // Both pointers are borrowed and must outlive the agent. The workspace is used without a test,
    // so it must not be null, while a null main window only makes PostCommand do nothing.
    WorkSpaceServices(WorkSpace* workspace, wxEvtHandler* mainWindow) : workspace_(workspace), main_(mainWindow) {}

    bool HasModel() override { return Model() != nullptr; }
    // Without a layout the answer is 0, the state a new agent starts in, so applying it then
    // changes nothing.
    int GetModeState() override { return workspace_->GetLayout() ? workspace_->GetLayout()->GetModeState() : 0; }
    int GetPage() override { return workspace_->GetLayout() ? workspace_->GetLayout()->GetViewKind() : 0; }
    void ShowPage(int page) override
    {
        if (workspace_->GetLayout())
            workspace_->GetLayout()->SetViewKind(page);
    }
    void ShowPanel(int id) override { workspace_->ShowPanel(id); }
    void ClosePanel(int id) override { workspace_->ClosePanel(id); }
    void PostCommand(int id) override
    {
        // The queue takes ownership of the event and the main window handles it later, from its
        // event loop. A posted command has therefore not run yet when this returns.
        if (main_)
            main_->QueueEvent(new wxCommandEvent(wxEVT_MENU, id));
    }
    Scene* GetActiveScene() override { return Scenes() ? Scenes()->GetActiveScene() : nullptr; }
    int GetSceneCount() override { return Scenes() ? Scenes()->GetSceneCount() : 0; }
    Scene* GetScene(int index) override
    {
        return Scenes() && index >= 0 && index < Scenes()->GetSceneCount() ? Scenes()->GetScene(index) : nullptr;
    }
    void GetActiveViewportSize(int* width, int* height) override
    {
        *width = *height = 0;
        // An active scene that is not a SceneView, or no scene at all, leaves 0 by 0.
        // EnterPosedPicture takes that as no usable size and creates no picture from it.
        if (auto* view = dynamic_cast<SceneView*>(GetActiveScene())) {
            const wxSize size = view->GetClientSize();
            *width = size.x;
            *height = size.y;
        }
    }
    IPhotoItem* GetCurrentPhoto() override { return Model() ? Model()->GetActivePhoto() : nullptr; }
    IPhotoItem* GetStereoStepPartner(IPhotoItem* photo) override
    {
        CPhotoCollection* set = Model() ? Model()->GetPhotoCollection(Model()->GetActivePhotoCollectionIndex()) : nullptr;
        if (!set || !photo || set->GetStereoDistance() == 0)
            return nullptr;
        // The negated absolute value makes the step go backwards whatever the sign of the
        // distance: 3 and -3 both ask for the neighbour at -3.
        IPhotoItem* partner = set->GetNeighbour(photo, -std::abs(set->GetStereoDistance()), set->GetRepeat());
        // A step that lands on the photo itself counts as no partner.
        return partner != photo ? partner : nullptr;
    }
    bool IsStereoOutputOn() override
    {
        return workspace_->GetStereoMode() != 0 &&
               !(Scenes() && Scenes()->GetAutoSceneManager() && Scenes()->GetAutoSceneManager()->IsStereoBlocked());
    }
    void ResetView() override
    {
        if (CVitrelDoc* document = workspace_->GetDocument())
            document->FitScenesToStone();
        else if (Scenes())
            Scenes()->CenterOnObject(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    }
    bool FitScenesToModel() override
    {
        // The stone stands for the model's current object.
        const POLYHEDRON* stone = Model() ? Model()->GetPolyhedron(3) : nullptr;
        PolyhedronBoundsRecord bounds{};
        // The largest extent must be positive because it is a divisor below. False tells the
        // caller that nothing was moved, and OnMessage then falls back to ResetView.
        if (!Scenes() || !stone || !PolyhedronBounds(stone, &bounds) || bounds.largest <= 0)
            return false;
        const DEVORU centre(bounds.mean[0], bounds.mean[1], bounds.mean[2]);
        for (int i = 0; i < Scenes()->GetSceneCount(); ++i)
            if (SceneCamera* camera = Scenes()->GetScene(i)->GetCamera()) {
                // The rotation kept at scale 1, so that fits do not compound.
                const CONFORM view = camera->GetConform();
                // The old shift is dropped along with the old scale. What remains is the kept
                // rotation joined with a shift by minus the stone's centre.
                camera->SetConform(CONFORM(view.spin, DEVORU(0, 0, 0), 1.0) >>
                                   CONFORM(getIdentitySpin(), -centre, 1.0));
            }
        // The scale is the inverse of the largest extent, so a stone measuring 8 gets 0.125 and
        // stones of different sizes fill the view alike.
        Scenes()->CenterOnObject(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0 / bounds.largest));
        return true;
    }
    void RefreshAllScenes() override
    {
        if (Scenes())
            Scenes()->RefreshScenes(0);
    }
    void RefreshViews() override
    {
        if (workspace_->GetLayout())
            workspace_->GetLayout()->RefreshViews();
    }

private:
    CVitrelModel* Model() const
    {
        // Looked up again on each call and not stored, so a document that is closed or replaced is
        // noticed at the next request.
        return workspace_->GetDocument() ? workspace_->GetDocument()->GetModel() : nullptr;
    }
    SceneManager* Scenes() const { return workspace_->GetSceneManager(); }

    WorkSpace* workspace_;
    wxEvtHandler* main_;
};

}  // namespace

CViewModeAgent::CViewModeAgent(std::unique_ptr<ViewModeServices> services, IVitrelMessageCenter* center)
    : services_(std::move(services)), center_(center)
{
    if (center_)
        center_->AddRef();
}

CViewModeAgent::~CViewModeAgent()
{
    if (center_) {
        // Leaving comes before the release: the center keeps no claim on the agent's lifetime, and
        // the release may give up the last reference to the center itself.
        center_->RemoveListenerEverywhere(this);
        center_->Release();
    }
    if (posed_)
        posed_->Release();
}

bool CViewModeAgent::Subscribe()
{
    if (!center_)
        return false;
    bool all = true;
    // The call stands before "&& all" on purpose. The other way round, one failed subscription
    // would short-circuit the expression and skip the remaining messages.
    for (const GUID* message : SUBSCRIPTIONS)
        all = center_->AddListener(this, ALL_CHANNELS, message) && all;
    return all;
}

int CViewModeAgent::QueryImpl(const GUID* id, void** out)
{
    // The class has two bases, so the cast decides which address goes out through the void
    // pointer. Both identifiers get the IBlwInterface one.
    return AnswerQuery(id, out, static_cast<IBlwInterface*>(this), {IID_IBlwInterface, IID_LISTENER});
}

bool CViewModeAgent::OnMessage(int, const GUID* message, intptr_t value)
{
    // Without a model the applied state stays as it is, and even the busy question goes
    // unanswered.
    if (!message || !services_->HasModel())
        return false;
    // The one message answered with true. The work-mode message below leads to the same call but
    // ends in false, like the rest.
    if (*message == VIEW_MODE_MSG_LAYOUT) {
        ApplyModeState(services_->GetModeState());
        return true;
    }
    if (*message == VIEW_MODE_MSG_WORK_MODE) {
        ApplyModeState(services_->GetModeState());
    } else if (*message == VIEW_MODE_MSG_770) {
        if (state_ == 1 || state_ == 9) {
            if (!services_->FitScenesToModel())
                services_->ResetView();
            if (state_ == 9)
                services_->RefreshAllScenes();
        }
    } else if (*message == VIEW_MODE_MSG_BUSY) {
        // The sender passes the address of a 32-bit flag as the value. It is only set to 1 here
        // and never cleared, so a 1 written by another listener survives.
        if (hold_ && value)
            *reinterpret_cast<int32_t*>(value) = 1;
    } else if (*message == VIEW_MODE_MSG_257 || *message == VIEW_MODE_MSG_258 || *message == VIEW_MODE_MSG_260 ||
               *message == VIEW_MODE_MSG_259) {
        if (state_ == 2) {
            PhotoStep();
            // This message differs from the other three by also turning the camera to the photo,
            // after the photo is in the scene.
            if (*message == VIEW_MODE_MSG_259)
                AlignCamera();
            services_->RefreshViews();
        }
    }
    return false;
}

void CViewModeAgent::PhotoStep()
{
    Scene* scene = services_->GetActiveScene();
    IPhotoItem* photo = services_->GetCurrentPhoto();
    if (!scene || !photo)
        return;
    // The photo's own stereo partner is considered only while stereo output is on. In all other
    // cases, and when that partner is missing or is the photo itself, a neighbour from the current
    // set is tried.
    IPhotoItem* partner = services_->IsStereoOutputOn() ? photo->GetStereoPartner() : nullptr;
    if (!partner || partner == photo)
        partner = services_->GetStereoStepPartner(photo);
    // A scene that already shows this photo is left alone, so repeated messages do not set the
    // same images again.
    if (scene->GetImage() != photo)
        scene->SetImages(photo, nullptr, partner, false);
}

void CViewModeAgent::AlignCamera()
{
    Scene* active = services_->GetActiveScene();
    IPhotoItem* photo = services_->GetCurrentPhoto();
    if (!active || !photo || !photo->HasPosition())
        return;
    if (SceneCamera* camera = active->GetCamera()) {
        // The rotation the photo gives, the shift carried through the change
        // of rotation, the scale kept.
        const CONFORM view = camera->GetConform();
        const SPIN quarterX(DEVORU(1, 0, 0), -1.57079635), quarterZ(DEVORU(0, 0, 1), -1.57079635);
        const SPIN turn = quarterX * quarterZ * (~photo->GetPosition()).spin;
        // The rotation that leads from the old view to the new one. If the camera already has the
        // rotation wanted, this is the identity and the shift stays as it was.
        const SPIN change = turn * ~view.spin;
        camera->SetConform(CONFORM(turn, change(view.shift), view.scale));
    }
    // Indices start at 0, so with two or more scenes the second one is aligned; with a single
    // scene it is the active one.
    Scene* target = services_->GetSceneCount() >= 2 ? services_->GetScene(1) : active;
    if (target)
        target->AlignCameraToImage(photo, 1.0);
}

void CViewModeAgent::EnterPosedPicture(Scene* scene)
{
    // Made on first use and kept until the destructor, so states 8 and 9 share one item and
    // entering them again reuses it.
    if (!posed_) {
        posed_ = CreatePhotoItem();
        if (!posed_)
            return;
        posed_->SetTypeId(PHOTO_TYPE_POSED_PICTURE);
    }
    scene->SetImageZoom(1.0);
    int w = 0, h = 0;
    services_->GetActiveViewportSize(&w, &h);
    // The pixels are created anew only when the viewport has a real size that differs from the
    // picture's. An 800 by 600 picture entered again at 800 by 600 is kept.
    if (w > 0 && h > 0 && (posed_->GetWidth() != w || posed_->GetHeight() != h)) {
        posed_->CreateRgb24(w, h);
        if (!posed_->GetStereoPartner()) {
            if (CPhotoItem* partner = CreatePhotoItem()) {
                partner->SetTypeId(PHOTO_TYPE_POSED_PARTNER);
                partner->CreateRgb24(w, h);
                posed_->SetStereoPartner(partner);
                // Drops only the local reference. The partner is read back through posed_ below,
                // so it has to be handed over before this.
                partner->Release();
            }
        }
    }
    scene->SetImages(posed_, nullptr, posed_->GetStereoPartner(), false);
    services_->ShowPage(0);
}

int CViewModeAgent::ApplyModeState(int k)
{
    if (k == state_ || k < 0 || k >= 10)
        return state_;
    // Leaving runs while state_ still names the old state. States without a case here have nothing
    // to undo.
    switch (state_) {
    case 1:
    case 9:
        services_->ResetView();
        break;
    case 2:
        // The page must be read before the next line replaces it. Leaving from page 1 stores 1,
        // shows 0, and the next entry to state 2 brings page 1 back.
        savedPage_ = services_->GetPage();
        services_->ShowPage(0);
        break;
    case 3:
        hold_ = false;
        break;
    case 7:
        services_->ClosePanel(MODE_PANEL);
        break;
    default:
        break;
    }
    state_ = k;
    Scene* scene = services_->GetActiveScene();
    switch (k) {
    case 0:
        if (scene)
            scene->SetImages(nullptr, nullptr, nullptr, false);
        break;
    case 1:
        if (scene)
            scene->SetImages(nullptr, nullptr, nullptr, false);
        services_->FitScenesToModel();
        break;
    case 2:
        // The scene needs the photo only if the scenes page is about to be shown. Without a
        // current photo the list page is chosen instead, whatever was saved.
        if (savedPage_ == 0 && scene)
            PhotoStep();
        if (!services_->GetCurrentPhoto())
            savedPage_ = 1;
        services_->ShowPage(savedPage_);
        break;
    case 3:
        // Both commands are queued in this order and run after this method has returned, whereas
        // the busy flag below takes effect at once.
        services_->PostCommand(CMD_ACTIVATE_SCENE_1);
        services_->PostCommand(CMD_ONE_SCENE_MODE);
        hold_ = true;
        break;
    case 7:
        services_->ShowPanel(MODE_PANEL);
        break;
    case 9:
        // State 9 is state 8 with a fit to the model in front of it, hence the fall through.
        services_->FitScenesToModel();
        [[fallthrough]];
    case 8:
        if (scene)
            EnterPosedPicture(scene);
        break;
    default:
        break;
    }
    if (scene)
        scene->NeedRefresh(0);
    return state_;
}

CViewModeAgent* CreateViewModeAgent(CVitrelAutomation* root)
{
    if (!root || !root->GetWorkSpace() || !root->GetMessageCenter())
        return nullptr;
    auto* agent = new CViewModeAgent(std::make_unique<WorkSpaceServices>(root->GetWorkSpace(), root->GetMainWindow()),
                                     root->GetMessageCenter());
    // The reference is taken before subscribing, so the agent already has an owner when the center
    // first learns of it.
    agent->AddRef();
    agent->Subscribe();
    return agent;
}
