#include "viewer/automation/ModelAutomation.h"

#include "viewer/automation/RecyclerAutomation.h"
#include "viewer/automation/VitrelAutomation.h"

void InstallModelAutomation(CVitrelAutomation* root)
{
    if (!root)
        return;
    auto* recycler = new CVitrelRecylcerAutomation(root->GetWorkSpace());
    root->SetHostFace(IID_IVitrelRecyclerAutomation, recycler, nullptr, &CVitrelRecylcerAutomation::OnHostEvent);
    recycler->Release();
}
