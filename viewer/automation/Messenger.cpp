/*
 * Serves plug-ins with host events, a progress box and the import of rough shapes. The messenger
 * broadcasts through the workspace, hands targeted events to the automation root, or posts to the
 * main window for later. The wait box keeps one dialog, made on first need, and pumps the event
 * loop so that it stays painted during long work. SetRough gives copies of up to three polyhedra
 * to the open model, then refreshes the tree, the scenes and the observers before it announces the
 * change.
 */
#include "viewer/automation/HostServices.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/KavemObjects.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/dialogs/SmallDialogs.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <memory>

// ---- Messenger -------------------------------------------------------------------

CVitrelAutoMessenger::CVitrelAutoMessenger(WorkSpaceRef workspace, AutomationRef root)
    : workspace_(std::move(workspace)), root_(std::move(root)), mainWindow_(::GetMainWindow())
{
}

bool CVitrelAutoMessenger::SendEvent(uint32_t code, intptr_t parameter)
{
    WorkSpace* workspace = workspace_.Get();
    // Codes up to 0x7EFF pass; a workspace that is gone also gives false.
    if (code >= 0x7F00 || !workspace)
        return false;
    workspace->BroadcastEvent(static_cast<int>(code), parameter);
    return true;
}

bool CVitrelAutoMessenger::SendEventToTarget(const GUID* target, int code, intptr_t value)
{
    CVitrelAutomation* root = root_.Get();
    return root && root->SendEventToTarget(target, code, value);
}

bool CVitrelAutoMessenger::PostEvent(uint32_t code, intptr_t parameter)
{
    return PostWindowMessage(mainWindow_, WM_HOST_EVENT, code, parameter);
}

// ---- Wait box ----------------------------------------------------------------------

CVitrelWaitbox::CVitrelWaitbox(WorkSpaceRef workspace) : workspace_(std::move(workspace)) {}

CVitrelWaitbox::~CVitrelWaitbox() = default;

void CVitrelWaitbox::Pump()
{
    // Handles just interface and user input events; others stay queued until the normal loop runs.
    // With no active loop there is nothing to pump.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
}

int CVitrelWaitbox::Show(const char* caption, const char* text)
{
    text_ = text ? text : "";
    if (!dialog_)
        dialog_ = std::make_unique<CInfoDlg>(dynamic_cast<wxWindow*>(::GetMainWindow()));
    dialog_->SetText(text_);
    dialog_->Show();
    if (caption)
        dialog_->SetCaption(caption);
    // Paints now, because the caller's work may keep the event loop from doing so.
    if (wxDialog* window = dialog_->GetWindow())
        window->Update();
    shownOnce_ = true;
    Pump();
    return 1;
}

bool CVitrelWaitbox::Hide()
{
    if (dialog_)
        dialog_->Hide();
    return true;
}

bool CVitrelWaitbox::SetRange(int low, int high)
{
    // A range may be set before the first Show, so the dialog is made here too; SetPos makes none.
    if (!dialog_)
        dialog_ = std::make_unique<CInfoDlg>(dynamic_cast<wxWindow*>(::GetMainWindow()));
    dialog_->SetRange(low, high);
    return true;
}

int CVitrelWaitbox::SetPos(int position)
{
    if (!dialog_)
        return 1;
    dialog_->SetPos(position);
    if (wxDialog* window = dialog_->GetWindow()) {
        window->Refresh();
        window->Update();
    }
    Pump();
    return 1;
}

// ---- Rough import ------------------------------------------------------------------

namespace {

struct PolyhedronDeleter {
    void operator()(POLYHEDRON* polyhedron) const { delete polyhedron; }
};
using OwnedPolyhedron = std::unique_ptr<POLYHEDRON, PolyhedronDeleter>;

// A deep copy with its side planes computed afresh; null for a polyhedron
// without sides.
OwnedPolyhedron RoughCopy(const POLYHEDRON* source)
{
    // Having no vertices counts as no shape as well, and SetRough then falls back on another
    // argument.
    if (!source || source->sideCount == 0 || source->vertexCount == 0)
        return nullptr;
    OwnedPolyhedron copy(new POLYHEDRON());
    source->copyTo(*copy);
    copy->computeSidePlanes();
    return copy;
}

}  // namespace

bool CVitrelSetRough::SetRough(const POLYHEDRON* first, const POLYHEDRON* second, const POLYHEDRON* third)
{
    // Any link of this chain may be null; without an engine nothing is copied or changed.
    WorkSpace* workspace = workspace_.Get();
    CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
    TreeModel* tree = document ? document->GetTreeModel() : nullptr;
    ModelTreeItem* top = tree ? tree->GetTopItem() : nullptr;
    Kavem::KavemModel* engine = top ? top->GetModel() : nullptr;
    if (!engine)
        return false;
    const OwnedPolyhedron p1 = RoughCopy(first);
    const OwnedPolyhedron p2 = RoughCopy(second);
    const OwnedPolyhedron p3 = RoughCopy(third);
    if (!p1 && !p2 && !p3)
        return false;
    // Every slot gets a shape even when some arguments are missing. With just first and third
    // given, slot 6 takes p3, while 5 and 4 take p1.
    auto firstOf = [](const POLYHEDRON* a, const POLYHEDRON* b, const POLYHEDRON* c) { return a ? a : b ? b : c; };
    const BASIS identity;
    engine->setModelFigure(6, firstOf(p3.get(), p1.get(), p2.get()), &identity);
    engine->setModelFigure(5, firstOf(p2.get(), p1.get(), p3.get()), &identity);
    engine->setModelFigure(4, firstOf(p1.get(), p2.get(), p3.get()), &identity);

    tree->BuildLookup();
    if (CVitrelModel* model = document->GetModel())
        model->RefreshRough();
    document->FitScenesToStone();
    MessageUpdateTreeItem update(top);
    top->UpdateAllObservers(nullptr, &update);

    // Queued, so the menu command is handled when the event loop next runs and not inside this
    // call.
    if (wxEvtHandler* window = ::GetMainWindow())
        window->QueueEvent(new wxCommandEvent(wxEVT_MENU, COMMAND_ROUGH_INSTALLED));
    workspace->BroadcastEvent(HOST_EVENT_ROUGH_CHANGED, 0);
    // Asked for again, since a receiver of the first broadcast may have closed the workspace.
    if (WorkSpace* still = workspace_.Get())
        still->BroadcastEvent(HOST_EVENT_ROUGH_INSTALLED, 0);
    return true;
}
