/*
 * Holds small dialogs that edit settings kept elsewhere, together with helpers that carry the
 * result to the scenes. The appraiser and render dialogs write their choice back in Accept, which
 * OK calls before closing. The light dialog changes the scenes while it is open, and the scene
 * selector only posts a command to its target. The information window is a plain object that
 * creates its window on the first Show and keeps its state between calls.
 */
#include "viewer/shell/dialogs/SmallDialogs.h"

#include "viewer/automation/AppraiserAgentContract.h"
#include "viewer/automation/VitrelPluginContract.h"
#include "viewer/gem/AppraiserAgent.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneManager.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/utils.h>

// ---- CAppraiserDlg -------------------------------------------------------------------

CAppraiserDlg::CAppraiserDlg(wxWindow* parent, IVitrelAutomation* root)
    : wxDialog(parent, 360, "Current Cut Parameters Appraiser")
{
    void* agent = nullptr;
    if (root && root->GetInterface(IID_IAppraiserAgent, &agent) && agent) {
        agent_ = static_cast<IAppraiserAgent*>(agent);
        // This reference is held for the dialog's lifetime and given back in the destructor.
        agent_->AddRef();
        // Appraisers loaded since the agent was made (a script, the
        // console) are listed too.
        if (CAppraiserAgent* own = CAppraiserAgent::FromRoot(root))
            own->RefreshAllocations();
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Active appraisers (optimization | final appraisal):"), 0, wxALL, 6);
    appraisers_ = new wxChoice(this, ID_APPRAISERS, wxDefaultPosition, wxSize(320, -1));
    sizer->Add(appraisers_, 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
    auto* priceLabel = new wxStaticText(this, ID_PRICE_LABEL, "Active pricelist:");
    auto* priceLists = new wxChoice(this, ID_PRICE_LISTS);
    auto* edit = new wxButton(this, ID_EDIT, "Edit optimization appraisers ...");
    sizer->Add(priceLabel, 0, wxALL, 6);
    sizer->Add(priceLists, 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
    sizer->Add(edit, 0, wxALL, 6);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 6);
    if (agent_) {
        const int count = agent_->GetAllocationCount();
        for (int i = 0; i < count; ++i) {
            const char* name = agent_->GetAllocationLabel(i);
            // The agent's index travels as the entry's client data, stored in the pointer value
            // itself; nothing is allocated, and Accept casts it back.
            appraisers_->Append(wxString::FromUTF8(name ? name : ""), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
        const int current = agent_->GetSelectedAllocation();
        // An index outside the list, such as a negative one, leaves the choice without a
        // selection.
        if (current >= 0 && current < static_cast<int>(appraisers_->GetCount()))
            appraisers_->SetSelection(current);
        // An empty list says why (the stone's price comes from a price
        // list, which is no cut parameters appraiser).
        if (count == 0) {
            appraisers_->Disable();
            // Slots 0 and 1 hold the heading and the list, so slot 2 puts the note directly under
            // the list.
            sizer->Insert(2, new wxStaticText(this, ID_NONE_LOADED, "No cut parameters appraiser is loaded."), 0,
                          wxALL, 6);
        }
        // With an agent the price list controls are hidden before the sizer is fitted, so they
        // take no room in the dialog.
        priceLists->Hide();
        edit->Hide();
        priceLabel->Hide();
    }
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CAppraiserDlg::OnOk, this, wxID_OK);
}

CAppraiserDlg::~CAppraiserDlg()
{
    if (agent_)
        agent_->Release();
}

void CAppraiserDlg::Accept()
{
    // An empty list or no selection gives wxNOT_FOUND, and the agent then keeps its current
    // allocation.
    const int selected = appraisers_->GetSelection();
    if (agent_ && selected != wxNOT_FOUND)
        agent_->SelectAllocation(static_cast<int>(reinterpret_cast<intptr_t>(appraisers_->GetClientData(selected))));
}

void CAppraiserDlg::OnOk(wxCommandEvent&)
{
    Accept();
    EndModal(wxID_OK);
}

// ---- CColorAndLightDlg -----------------------------------------------------------------

namespace {

// The dialog shows one set of values for all scenes, and the first scene supplies them. Null when
// there is no manager, no scene or no camera.
SceneCamera* FirstCamera(SceneManager* manager)
{
    if (!manager || manager->GetSceneCount() == 0 || !manager->GetScene(0))
        return nullptr;
    return manager->GetScene(0)->GetCamera();
}

}  // namespace

CColorAndLightDlg::CColorAndLightDlg(SceneManager* manager, wxWindow* parent)
    : wxDialog(parent, 344, "Colour and light"), manager_(manager)
{
    static const char* const kLabels[3] = {"Solid models", "Transparent models", "Brightness"};
    static const int kIds[3] = {ID_LIGHT_1, ID_LIGHT_2, ID_LIGHT_3};
    static const int kLow[3] = {0, 0, 20};
    static const int kHigh[3] = {200, 200, 180};
    const SceneCamera* camera = FirstCamera(manager);
    const double factors[3] = {camera ? camera->solidBrightness : 1.0, camera ? camera->transparentBrightness : 1.0,
                               camera ? camera->brightness : 1.0};
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 3; ++i) {
        sizer->Add(new wxStaticText(this, wxID_ANY, kLabels[i]), 0, wxLEFT | wxTOP, 6);
        // Sliders work in hundredths: a factor of 1.0 stands at 100. Values beyond a slider's ends
        // are held there, so 2.5 on the first one stands at 200, and 0.1 on the third at 20.
        const int position = std::clamp(static_cast<int>(factors[i] * 100), kLow[i], kHigh[i]);
        sliders_[i] = new wxSlider(this, kIds[i], position, kLow[i], kHigh[i], wxDefaultPosition, wxSize(240, -1));
        sizer->Add(sliders_[i], 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
        // Thumb release and the end of a change are handled, not each step of a drag, so the
        // scenes are not redrawn all the way along.
        sliders_[i]->Bind(wxEVT_SCROLL_THUMBRELEASE, &CColorAndLightDlg::OnRelease, this);
        sliders_[i]->Bind(wxEVT_SCROLL_CHANGED, &CColorAndLightDlg::OnRelease, this);
    }
    sizer->Add(new wxButton(this, ID_COLOUR, "Background colour..."), 0, wxALL, 6);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CColorAndLightDlg::OnColour, this, ID_COLOUR);
    Bind(wxEVT_BUTTON, &CColorAndLightDlg::OnOk, this, wxID_OK);
    if (!camera)
        return;
    // The extra 0.01 keeps the cut to a whole number from losing a step: Apply stores 128 as 128 /
    // 255.0, and that times 255.01 is about 128.005, which gives 128 again. 1.0 gives 255.
    const auto grey = static_cast<unsigned char>(camera->backgroundColour[0] * 255.01);
    colour_[0] = colour_[1] = colour_[2] = grey;
    // Set last, and only when a camera was found. Without it Apply returns at once, which also
    // keeps it from using a null manager.
    ready_ = true;
}

wxSlider* CColorAndLightDlg::GetSlider(int id) const
{
    switch (id) {
    case ID_LIGHT_1: return sliders_[0];
    case ID_LIGHT_2: return sliders_[1];
    case ID_LIGHT_3: return sliders_[2];
    default: return nullptr;
    }
}

// Writes the slider and colour values to the camera of every scene, not just the first one they
// were read from. Scenes without a camera are passed over, and each changed scene is asked to
// redraw.
void CColorAndLightDlg::Apply()
{
    if (!ready_)
        return;
    const double factors[3] = {sliders_[0]->GetValue() * 0.01, sliders_[1]->GetValue() * 0.01,
                                sliders_[2]->GetValue() * 0.01};
    for (int i = 0; i < manager_->GetSceneCount(); ++i) {
        Scene* scene = manager_->GetScene(i);
        SceneCamera* camera = scene ? scene->GetCamera() : nullptr;
        if (!camera)
            continue;
        if (factors[0] >= 0)
            camera->solidBrightness = factors[0];
        if (factors[1] >= 0)
            camera->transparentBrightness = factors[1];
        if (factors[2] >= 0)
            camera->brightness = factors[2];
        for (int c = 0; c < 3; ++c)
            camera->backgroundColour[c] = colour_[c] / 255.0;
        scene->NeedRefresh(0);
    }
}

// Takes effect in the scenes at once. While the dialog is not ready, the colour is only
// remembered.
void CColorAndLightDlg::SetColour(unsigned char red, unsigned char green, unsigned char blue)
{
    colour_[0] = red;
    colour_[1] = green;
    colour_[2] = blue;
    Apply();
}

void CColorAndLightDlg::OnRelease(wxScrollEvent& event)
{
    Apply();
    event.Skip();
}

void CColorAndLightDlg::OnColour(wxCommandEvent&)
{
    wxColourData data;
    data.SetChooseFull(true);
    // The colour dialog opens on the present colour; leaving it without OK changes nothing.
    data.SetColour(wxColour(colour_[0], colour_[1], colour_[2]));
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColour chosen = dialog.GetColourData().GetColour();
    SetColour(chosen.Red(), chosen.Green(), chosen.Blue());
}

void CColorAndLightDlg::OnOk(wxCommandEvent&)
{
    Apply();
    EndModal(wxID_OK);
}

// ---- CRenderOptions --------------------------------------------------------------------

CRenderOptions::CRenderOptions(wxWindow* parent) : wxDialog(parent, 327, "Render options")
{
    static const char* const kLabels[5] = {"Models:", "Diamonds:", "Inclusions:", "Scan:", "Model source:"};
    // The rows run through channels 0, 1, 3, 2 and then the fifth. SetCamera and Accept list the
    // channels in this same order, so a change here has to be made in all three places.
    static const int kIds[5] = {ID_MODE_0, ID_MODE_1, ID_MODE_3, ID_MODE_2, ID_FIFTH};
    wxArrayString modes;
    // The entries are added in order, so an entry's index is the mode number itself and needs no
    // translation in SetCamera or Accept.
    for (int value = 0; value <= 7; ++value)
        modes.Add(wxString::Format("Mode %d", value));
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    for (int i = 0; i < 5; ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, kLabels[i]), 0, wxALIGN_CENTER_VERTICAL);
        choices_[i] = new wxChoice(this, kIds[i], wxDefaultPosition, wxDefaultSize, modes);
        grid->Add(choices_[i], 1, wxEXPAND);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL | wxEXPAND, 6);
    radios_[0] = new wxRadioButton(this, ID_ACTIVE_VIEW, "Active view", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    radios_[1] = new wxRadioButton(this, ID_ALL_VIEWS, "All views");
    sizer->Add(radios_[0], 0, wxLEFT | wxRIGHT, 6);
    sizer->Add(radios_[1], 0, wxLEFT | wxRIGHT, 6);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CRenderOptions::OnOk, this, wxID_OK);
}

wxChoice* CRenderOptions::GetChoice(int id) const
{
    for (wxChoice* choice : choices_)
        if (choice->GetId() == id)
            return choice;
    return nullptr;
}

// Keeps a borrowed pointer that Accept writes through, so the camera must outlive the dialog's
// use. With null the controls stay as they are and Accept stores only the radio choice.
bool CRenderOptions::SetCamera(SceneCamera* camera)
{
    camera_ = camera;
    if (!camera)
        return false;
    const int values[5] = {camera->GetRenderMode(0), camera->GetRenderMode(1), camera->GetRenderMode(3),
                           camera->GetRenderMode(2), camera->renderModes[4]};
    // A mode outside 0 to 7 has no entry and leaves its row unselected. Accept skips such rows, so
    // a mode of 9 is still 9 after OK.
    for (int i = 0; i < 5; ++i)
        choices_[i]->SetSelection(values[i] >= 0 && values[i] <= 7 ? values[i] : wxNOT_FOUND);
    // Each call sets the choice back to all views.
    radio_ = 1;
    radios_[1]->SetValue(true);
    return true;
}

void CRenderOptions::Accept()
{
    radio_ = radios_[1]->GetValue() ? 1 : 0;
    if (!camera_)
        return;
    static const int kChannels[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
        if (choices_[i]->GetSelection() != wxNOT_FOUND)
            camera_->SetRenderMode(kChannels[i], choices_[i]->GetSelection());
    // The fifth value is read and written directly in renderModes, while the other four go through
    // GetRenderMode and SetRenderMode.
    if (choices_[4]->GetSelection() != wxNOT_FOUND)
        camera_->renderModes[4] = choices_[4]->GetSelection();
}

void CRenderOptions::OnOk(wxCommandEvent&)
{
    Accept();
    EndModal(wxID_OK);
}

// Copies only the render modes, so every scene keeps the rest of its camera. With all set, one
// plays no part; otherwise a null one stands for the active scene. The manager must not be null.
void ApplyRenderOptions(SceneManager* manager, const SceneCamera& camera, bool all, Scene* one)
{
    if (!one)
        one = manager->GetActiveScene();
    for (int i = 0; i < manager->GetSceneCount(); ++i) {
        Scene* scene = manager->GetScene(i);
        if (!scene || !scene->GetCamera() || (!all && scene != one))
            continue;
        scene->GetCamera()->CopyRenderModes(camera);
        scene->NeedRefresh(0);
    }
    manager->RefreshScenes(0);
}

bool RunRenderOptions(SceneManager* manager, wxWindow* parent)
{
    // Without an active scene the first one supplies the starting values, and it is also the scene
    // changed when "Active view" is chosen.
    Scene* active = manager ? manager->GetActiveScene() : nullptr;
    if (!active && manager && manager->GetSceneCount() > 0)
        active = manager->GetScene(0);
    if (!active || !active->GetCamera())
        return false;
    // The dialog edits this local camera, so Cancel leaves the scenes as they were. It is declared
    // before the dialog, which holds a pointer to it, and therefore outlives it.
    SceneCamera working;
    working.CopyRenderModes(*active->GetCamera());
    CRenderOptions dialog(parent);
    if (!dialog.SetCamera(&working))
        return false;
    if (dialog.ShowModal() != wxID_OK)
        return false;
    ApplyRenderOptions(manager, working, dialog.GetRadio() == 1, active);
    return true;
}

// ---- CSceneSelector ----------------------------------------------------------------------

CSceneSelector::CSceneSelector(wxWindow* parent, wxEvtHandler* target)
    : wxDialog(parent, 330, "Scene", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX), target_(target)
{
    static const int kIds[4] = {ID_SCENE_1, ID_SCENE_2, ID_SCENE_3, ID_SCENE_4};
    auto* sizer = new wxGridSizer(2, 2, 2, 2);
    for (int i = 0; i < 4; ++i) {
        // wxRB_GROUP on the first button alone puts all four in one group, so choosing one clears
        // the others.
        radios_[i] = new wxRadioButton(this, kIds[i], wxString::Format("%d", i + 1), wxDefaultPosition, wxDefaultSize,
                                       i == 0 ? wxRB_GROUP : 0);
        sizer->Add(radios_[i], 0, wxALL, 2);
        radios_[i]->Bind(wxEVT_RADIOBUTTON, &CSceneSelector::OnRadio, this);
    }
    SetSizerAndFit(sizer);
}

// Ignores an index outside 0 to 3. Setting a radio button from code sends no event, so the target
// gets no command from this call.
void CSceneSelector::SetSelected(int index)
{
    if (index < 0 || index > 3)
        return;
    selected_ = index;
    radios_[index]->SetValue(true);
}

void CSceneSelector::OnRadio(wxCommandEvent& event)
{
    for (int i = 0; i < 4; ++i)
        if (radios_[i]->GetId() == event.GetId())
            selected_ = i;
    if (!target_)
        return;
    // The target receives the index counted from 0, so the button labelled "3" sends 2. QueueEvent
    // takes ownership of the event, which is why it is made with new and not deleted here; the
    // target handles it later, from its own queue.
    auto* command = new wxCommandEvent(wxEVT_MENU, CMD_SELECT_SCENE);
    command->SetInt(selected_);
    target_->QueueEvent(command);
}

void ActivateSelectedScene(SceneManager* manager, const CSceneSelector& selector)
{
    const int index = selector.GetSelected();
    // There are always four buttons, whatever the number of scenes. With two scenes open, index 3
    // does nothing.
    if (manager && index < manager->GetSceneCount())
        manager->SetActiveScene(manager->GetScene(index));
}

// ---- CInfoDlg ------------------------------------------------------------------------------

CInfoDlg::CInfoDlg(wxWindow* parent) : parent_(parent) {}

CInfoDlg::~CInfoDlg()
{
    // An object destroyed while still shown has to end its busy cursor here, because wxWidgets
    // counts begin and end calls and an unmatched begin would leave the cursor busy.
    if (busy_)
        wxEndBusyCursor();
    if (window_)
        window_->Destroy();
}

void CInfoDlg::Show()
{
    // The window is made once and reused. Text, range and position set earlier are held in members
    // and put into it here.
    if (!window_) {
        window_ = new wxDialog(parent_.get(), 494, "Vitrel", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        label_ = new wxStaticText(window_, ID_TEXT, "Information", wxDefaultPosition, wxSize(260, -1),
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        sizer->Add(label_, 1, wxALL | wxEXPAND, 16);
        bar_ = new wxGauge(window_, ID_BAR, 100, wxDefaultPosition, wxSize(260, 16));
        sizer->Add(bar_, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 16);
        window_->SetSizer(sizer);
        ApplyBar();
    }
    label_->SetLabel(wxString::FromUTF8(text_));
    window_->Fit();
    window_->CentreOnParent();
    if (!window_->IsShown())
        window_->Show();
    // Paints at once. Callers such as the import preview go straight on to long work on the GUI
    // thread, and the event loop would not draw the window until that was over.
    window_->Update();
    // Show may be called repeatedly to renew the text, so the flag lets only the first call begin
    // the busy cursor, and Hide ends it once.
    if (!busy_) {
        wxBeginBusyCursor();
        busy_ = true;
    }
}

void CInfoDlg::SetCaption(const std::string& caption)
{
    if (window_)
        window_->SetTitle(wxString::FromUTF8(caption));
}

void CInfoDlg::SetRange(int low, int high)
{
    low_ = low;
    high_ = high;
    // A range of 0 to 0 hides the bar; the next SetPos shows it again.
    if (low == 0 && high == 0)
        barShown_ = false;
    ApplyBar();
}

void CInfoDlg::SetPos(int position)
{
    position_ = position;
    barShown_ = true;
    ApplyBar();
}

// The position's share of the range, held between 0 and 1. With low 10 and high 30, position 15
// gives 5 / 20 = 0.25, and position 40 gives 1. An empty or reversed range gives 0, which avoids
// dividing by zero. The subtraction is done in double, so widely spaced ends cannot overflow an
// int.
double CInfoDlg::BarShare() const
{
    if (high_ <= low_)
        return 0.0;
    const double share = (static_cast<double>(position_) - low_) / (static_cast<double>(high_) - low_);
    return share < 0.0 ? 0.0 : share > 1.0 ? 1.0 : share;
}

void CInfoDlg::ApplyBar()
{
    if (!window_ || !bar_)
        return;
    // The gauge always runs to 1000, whatever range the caller set, so wide and negative ranges
    // both fit; a share of 0.25 stands at 250, and the 0.5 rounds to the nearest step.
    bar_->SetRange(1000);
    bar_->SetValue(static_cast<int>(BarShare() * 1000.0 + 0.5));
    // The window is fitted again only when the bar appears or disappears, so ordinary progress
    // does not resize it.
    if (bar_->IsShown() != barShown_) {
        bar_->Show(barShown_);
        window_->Fit();
    }
}

void CInfoDlg::Hide()
{
    // The window is only hidden, so a later Show brings the same one back.
    if (window_)
        window_->Hide();
    if (busy_) {
        wxEndBusyCursor();
        busy_ = false;
    }
}
