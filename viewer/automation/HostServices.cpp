/*
 * Builds the host services of the automation root and answers the root's queries for them. One
 * holder object owns the services and is stored in the root as a host face; the row functions
 * fetch it back from there and return the wanted face, or false. The holder must therefore be set
 * before a row can answer. The scene progress tool and the rough import object are made later, on
 * demand.
 */
#include "viewer/automation/HostServices.h"

#include "viewer/automation/AutoSceneManager.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/shell/WorkSpace.h"

namespace {

// The root's host face that owns the services answered by rows.
constexpr GUID HOST_SERVICES = MakeGuid("{6B1E0C52-93A4-4F0D-8E27-5C1A7D3B9F40}");

class CHostServices final : public TVitrelRefCountImpl<IVitrelAuto> {
public:
    explicit CHostServices(CVitrelAutomation* root)
    {
        // The handle is taken once here: if the root has no workspace yet, these services keep an
        // empty handle even when one appears later.
        const WorkSpaceRef workspace = root->GetWorkSpace() ? root->GetWorkSpace()->GetRef() : WorkSpaceRef();
        messenger = new CVitrelAutoMessenger(workspace, root->GetRef());
        workspaceFace = new CVitrelWorkSpaceAuto(workspace, root->GetRef(), root->GetMessageCenter());
        panelFactory = new CVitrelCustomPanelFactory(workspace, root->GetRef());
        hardware = new CVitrelHardwareInfoManager();
    }
    int GetVersion() override { return 1; }

    static CHostServices* Of(CVitrelAutomation* root)
    {
        // The cast is unchecked, so nothing but a CHostServices may be stored under HOST_SERVICES.
        return static_cast<CHostServices*>(root->GetHostFace(HOST_SERVICES));
    }

    CVitrelAutoMessenger* messenger;
    CVitrelWorkSpaceAuto* workspaceFace;
    CVitrelCustomPanelFactory* panelFactory;
    CVitrelHardwareInfoManager* hardware;
    CSceneProgressTool* progress = nullptr;
    CVitrelSetRough* setRough = nullptr;

protected:
    ~CHostServices() override
    {
        // This object and the progress tool may never have been made, hence the tests.
        if (setRough)
            setRough->Release();
        hardware->Release();
        messenger->Release();
        if (progress)
            progress->Release();
        workspaceFace->Release();
        panelFactory->Release();
    }
};

bool SetRoughRow(CVitrelAutomation* root, void** out)
{
    CHostServices* services = CHostServices::Of(root);
    *out = services && services->setRough ? static_cast<IVitrelSetRough*>(services->setRough) : nullptr;
    return *out != nullptr;
}

bool HardwareRow(CVitrelAutomation* root, void** out)
{
    CHostServices* services = CHostServices::Of(root);
    *out = services && root->GetWorkSpace() ? static_cast<IVitrelHardwareInfoManager*>(services->hardware) : nullptr;
    return *out != nullptr;
}

// Unlike the rows that share one object, this makes a new box for every query.
bool WaitboxRow(CVitrelAutomation* root, void** out)
{
    WorkSpace* workspace = root->GetWorkSpace();
    *out = workspace ? static_cast<IVitrelWaitbox*>(new CVitrelWaitbox(workspace->GetRef())) : nullptr;
    return *out != nullptr;
}

bool ProgressRow(CVitrelAutomation* root, void** out)
{
    *out = nullptr;
    CHostServices* services = CHostServices::Of(root);
    if (!services)
        return false;
    if (!services->progress) {
        CVitrelAutoSceneManager* scenes = root->GetSceneManagerFace();
        if (!scenes)
            return false;
        services->progress = new CSceneProgressTool(scenes);
    }
    // Handed out only while no one but the root holds it.
    const int count = services->progress->AddRef();
    services->progress->Release();
    if (static_cast<unsigned>(count) > 2)
        return false;
    *out = static_cast<IVitrelSceneProgress*>(services->progress);
    return true;
}

bool MessengerRow(CVitrelAutomation* root, void** out)
{
    CHostServices* services = CHostServices::Of(root);
    *out = services ? static_cast<IVitrelAutoMessenger*>(services->messenger) : nullptr;
    return *out != nullptr;
}

// The row converts to the exact interface before the pointer becomes void*. This class has two
// bases, so the object's own address need not be that of the face the receiver expects.
bool WorkSpaceFaceRow(CVitrelAutomation* root, void** out)
{
    CHostServices* services = CHostServices::Of(root);
    *out = services ? static_cast<IVitrelWorkSpaceAuto*>(services->workspaceFace) : nullptr;
    return *out != nullptr;
}

bool PanelFactoryRow(CVitrelAutomation* root, void** out)
{
    CHostServices* services = CHostServices::Of(root);
    *out = services ? static_cast<IVitrelCustomPanelFactory*>(services->panelFactory) : nullptr;
    return *out != nullptr;
}

}  // namespace

void InstallHostAutomation(CVitrelAutomation* root)
{
    if (!root)
        return;
    auto* services = new CHostServices(root);
    root->SetHostFace(HOST_SERVICES, services, nullptr, nullptr);
    // Drops the maker's reference; from here on the rows reach the services through the root's
    // host face.
    services->Release();
    root->SetHostRow(IID_IVitrelSetRough, &SetRoughRow);
    root->SetHostRow(IID_IVitrelHardwareInfoManager, &HardwareRow);
    root->SetHostRow(IID_IVitrelWaitbox, &WaitboxRow);
    root->SetHostRow(IID_IVitrelSceneProgress, &ProgressRow);
    root->SetHostRow(IID_IVitrelAutoMessenger, &MessengerRow);
    root->SetHostRow(IID_IVitrelWorkSpaceAuto, &WorkSpaceFaceRow);
    root->SetHostRow(IID_IVitrelCustomPanelFactory, &PanelFactoryRow);
    const WorkSpaceRef workspace = root->GetWorkSpace() ? root->GetWorkSpace()->GetRef() : WorkSpaceRef();
    // These two go into the root's registry and not into the holder, so ~CHostServices does not
    // release them.
    root->RegisterInterface(&IID_IVitrelAutoLayout, new CVitrelAutoLayout(workspace));
    root->RegisterInterface(&IID_IVitrelRoughWindows, new CVitrelRoughWindows(workspace));
}

IVitrelCustomTool* MakeRoughWindowTool(CVitrelAutomation* root)
{
    return root ? new CRoughWindowTool(root) : nullptr;
}

bool EnableSetRough(CVitrelAutomation* root, bool enable)
{
    CHostServices* services = root ? CHostServices::Of(root) : nullptr;
    if (!services)
        return false;
    if (enable) {
        if (!services->setRough) {
            WorkSpace* workspace = root->GetWorkSpace();
            services->setRough = new CVitrelSetRough(workspace ? workspace->GetRef() : WorkSpaceRef());
        }
        return true;
    }
    if (!services->setRough)
        return true;
    // If a plug-in still holds a reference, Release answers 1 and the result is false. That object
    // lives on with the plug-in, SetRoughRow stops offering it, and the next enable makes a second
    // one.
    const int left = services->setRough->Release();
    services->setRough = nullptr;
    return left == 0;
}
