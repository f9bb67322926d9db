/*
 * Puts the faces for inclusions, solutions, the recycler and photos on an automation root, then
 * adds the view-mode agent as a listener. A face can go in with two callbacks: one that tells
 * whether it is available and one that hears host events.
 */
#include "viewer/automation/ModelAutomation.h"

#include "viewer/automation/DiamondAutomation.h"
#include "viewer/automation/InclusionAutomation.h"
#include "viewer/automation/PhotoAutomation.h"
#include "viewer/automation/RecyclerAutomation.h"
#include "viewer/automation/ViewModeAgent.h"
#include "viewer/automation/VitrelAutomation.h"

void InstallModelAutomation(CVitrelAutomation* root)
{
    if (!root)
        return;
    auto* inclusions = new CVitrelInclusionAutomation(root->GetWorkSpace());
    root->SetHostFace(IID_IVitrelInclusionAutomation, inclusions, &CVitrelInclusionAutomation::Available, nullptr);
    // The local reference is dropped only after the root has been given the face.
    inclusions->Release();
    auto* solutions = new CVitrelSolutionAutomation(root->GetWorkSpace());
    root->SetHostFace(IID_IVitrelSolutionAutomation, solutions, &CVitrelSolutionAutomation::Available, nullptr);
    solutions->Release();
    auto* recycler = new CVitrelRecylcerAutomation(root->GetWorkSpace());
    root->SetHostFace(IID_IVitrelRecyclerAutomation, recycler, nullptr, &CVitrelRecylcerAutomation::OnHostEvent);
    recycler->Release();
    InstallPhotoAutomation(root);
    // The agent can be null, and then no listener is registered.
    if (CViewModeAgent* agent = CreateViewModeAgent(root)) {
        root->RegisterInterface(&IID_LISTENER, agent);
        agent->Release();
    }
}
