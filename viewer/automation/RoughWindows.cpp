/*
 * Gives plug-ins indexed access to the rough windows of the open model, and ties a scene tool to
 * the automation root's services. The window calls look the model up anew through the workspace,
 * so an index holds only until the list or the open document changes. Queries read a record
 * through Window; AddWindow and RemoveWindow change the model's list and then broadcast the
 * rough-windows event. The tool takes its references in the constructor and gives them back in the
 * destructor.
 */
#include "viewer/automation/HostServices.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "viewer/automation/AutoSceneManager.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/RoughWindow.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

namespace {

CVitrelModel* OpenModel(const WorkSpaceRef& ref)
{
    WorkSpace* workspace = ref.Get();
    CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
    return document ? document->GetModel() : nullptr;
}

}  // namespace

int CVitrelRoughWindows::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<IBlwInterface*>(this), {IID_IVitrelRoughWindows, IID_IBlwInterface});
}

// Null stands for no open model as well as for an index past the end, so callers need only one
// test.
RoughWindowRecord* CVitrelRoughWindows::Window(uint32_t index) const
{
    CVitrelModel* model = OpenModel(workspace_);
    if (!model || index >= static_cast<uint32_t>(model->GetRoughWindowCount()))
        return nullptr;
    return model->GetRoughWindow(static_cast<int>(index));
}

int CVitrelRoughWindows::GetWindowCount()
{
    CVitrelModel* model = OpenModel(workspace_);
    return model ? model->GetRoughWindowCount() : 0;
}

// The tests run in order of precedence: a hidden window answers 1 whatever its header2 holds, then
// a nonzero header2 is passed on, and only then does a negative header1 give -1. A visible window
// with header2 0 and header1 4 answers 0, as does an unknown index.
int CVitrelRoughWindows::GetWindowState(uint32_t index)
{
    const RoughWindowRecord* window = Window(index);
    if (!window)
        return 0;
    if (window->visible == 0)
        return 1;
    if (window->header2 != 0)
        return window->header2;
    return window->header1 < 0 ? -1 : 0;
}

bool CVitrelRoughWindows::HasSide(uint32_t index)
{
    const RoughWindowRecord* window = Window(index);
    return window && window->header1 >= 0;
}

int CVitrelRoughWindows::GetSideIndex(uint32_t index, int flag)
{
    const RoughWindowRecord* window = Window(index);
    if (flag != 0 || !window)
        return -1;
    return window->header1;
}

bool CVitrelRoughWindows::GetWindowPlane(uint32_t index, PLANE* out)
{
    const RoughWindowRecord* window = Window(index);
    if (!window || !out)
        return false;
    const DEVORU& n = window->sideNormal;
    // Compares squared lengths: a normal shorter than 0.1 counts as no plane, and out stays
    // untouched.
    if (n.x * n.x + n.y * n.y + n.z * n.z < 0.1 * 0.1)
        return false;
    // Depth counts in thousandths along the normal: with normal (0, 0, 1), a side point at z 2 and
    // depth 500, p.z is 2.5 and d is -2.5.
    const double along = 0.001 * static_cast<double>(window->depth);
    const DEVORU p{window->sidePoint.x + n.x * along, window->sidePoint.y + n.y * along,
                   window->sidePoint.z + n.z * along};
    out->normal = n;
    out->d = -(n.x * p.x + n.y * p.y + n.z * p.z);
    return true;
}

bool CVitrelRoughWindows::GetWindowValues(uint32_t index, double* first, double* second)
{
    const RoughWindowRecord* window = Window(index);
    if (!window)
        return false;
    if (first)
        *first = window->firstValue;
    if (second)
        *second = window->secondValue;
    return true;
}

bool CVitrelRoughWindows::AddWindow(uint32_t side)
{
    CVitrelModel* model = OpenModel(workspace_);
    POLYHEDRON* polished = model ? model->GetPolishedCopy() : nullptr;
    if (!polished || side >= polished->sideCount)
        return false;
    const POLY_SIDE& face = polished->sides[side];
    if (!face.loop || face.loop[0] >= polished->vertexCount)
        return false;
    auto window = std::make_unique<RoughWindowRecord>();
    window->header1 = static_cast<int32_t>(side);
    window->header2 = 0;
    window->sideNormal = face.plane.normal;
    // The first vertex of the side's loop serves as the point from which GetWindowPlane measures
    // the depth.
    window->sidePoint = polished->vertices[face.loop[0]];
    window->figure = std::make_unique<CInclusionContour>();
    window->figure->SetMode(CInclusionContour::MODE_EDIT);
    model->AddRoughWindow(std::move(window));
    workspace_.Get()->BroadcastEvent(HOST_EVENT_ROUGH_WINDOWS, 0);
    return true;
}

bool CVitrelRoughWindows::RemoveWindow(uint32_t index)
{
    CVitrelModel* model = OpenModel(workspace_);
    // Window goes first: a record from it proves that model is not null before the removal uses
    // it.
    if (!Window(index) || !model->RemoveRoughWindow(static_cast<int>(index)))
        return false;
    workspace_.Get()->BroadcastEvent(HOST_EVENT_ROUGH_WINDOWS, 0);
    return true;
}

// ---- Rough-window tool ---------------------------------------------------------------

CRoughWindowTool::CRoughWindowTool(CVitrelAutomation* root)
{
    if (!root)
        return;
    void* face = nullptr;
    if (root->GetInterface(IID_IVitrelSceneManager, &face) && face) {
        scenes_ = static_cast<IVitrelSceneManager*>(face);
        scenes_->AddRef();
    }
    face = nullptr;
    if (root->GetInterface(IID_IVitrelRoughWindows, &face) && face) {
        windows_ = static_cast<IBlwInterface*>(face);
        windows_->AddRef();
    }
    face = nullptr;
    if (root->GetInterface(IID_HOST_SWITCHES, &face) && face) {
        switches_ = static_cast<IBlwInterface*>(face);
        switches_->AddRef();
    }
    // The tool registers only when it holds all three interfaces; registered_ remembers the
    // outcome for the destructor.
    if (scenes_ && windows_ && switches_)
        registered_ = scenes_->AddSceneTool(this, 0);
}

CRoughWindowTool::~CRoughWindowTool()
{
    // Unregistered while the reference to the scene manager is still held; the references then go
    // in reverse order of taking.
    if (registered_ && scenes_)
        scenes_->RemoveSceneTool(this);
    if (switches_)
        switches_->Release();
    if (windows_)
        windows_->Release();
    if (scenes_)
        scenes_->Release();
}
