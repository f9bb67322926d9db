/*
 * Builds the four scene panes inside one panel, gives each its starting camera, and binds the menu
 * commands that act on them. Mode and activation commands change sceneMode_ and shownScene_, which
 * LayoutScenes turns into pane rectangles, while SetPage swaps the whole panel for the photo list.
 * Lighting and render options go to the live-render scenes the manager lists, and the switch
 * commands go to the manager's host. The page maker and the dialogs are process-wide hooks; the
 * scene selector hook is read while a frame is constructed, so it must be set before that, whereas
 * the others are looked up when needed.
 */
#include "viewer/scene/SceneFrame.h"

#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/ShellProfile.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/stereo/BuiltInLighting.h"

#include <wx/app.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

// The starting orientation of each pane, in row order.
struct Orientation {
    // False leaves the pane's camera as SceneView made it; axis and angle are then not read.
    bool turned;
    DEVORU axis;
    // In radians: -1.57079635 is a quarter turn backwards, 1.0471975666666666 a sixth of a full
    // turn.
    double angle;
};

const Orientation ORIENTATIONS[4] = {
    {false, DEVORU(0, 0, 1), 0.0},
    {true, DEVORU(0, 1, 0), -1.57079635},
    {true, DEVORU(1, 0, 0), -1.57079635},
    {true, DEVORU(1, 1, 1), 1.0471975666666666},
};

// Live-render events of the scene windows.
enum : int { EVENT_LIGHTING_PRESET = 1026, EVENT_RENDER_OPTION = 1028 };

}  // namespace

namespace {

// A function-local static is built on first use, so the setter also works while other files'
// globals are still being initialised. The reference lets setter and readers share one object.
ScenePageMaker& PageMaker()
{
    static ScenePageMaker maker;
    return maker;
}

}  // namespace

void SetScenePageMaker(ScenePageMaker maker)
{
    PageMaker() = std::move(maker);
}

namespace {

SceneFrameDialogs& FrameDialogs()
{
    static SceneFrameDialogs dialogs;
    return dialogs;
}

}  // namespace

void SetSceneFrameDialogs(SceneFrameDialogs dialogs)
{
    FrameDialogs() = std::move(dialogs);
}

// The hooks are tested inside the handlers, so a dialog installed after the frame was made still
// works. An unset one leaves the command handled with no effect, because nothing skips the event.
void SceneFrame2::BindDialogCommands()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (FrameDialogs().renderOptions)
            FrameDialogs().renderOptions(manager_, this);
    }, CMD_RENDER_SETTINGS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (FrameDialogs().colorAndLight)
            FrameDialogs().colorAndLight(manager_, this);
    }, CMD_COLOR_AND_LIGHT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (FrameDialogs().inclusionStatistics)
            FrameDialogs().inclusionStatistics(tree_, this);
    }, CMD_INCLUSION_STATISTICS);
    // Made with the frame, hidden; a child window, so it goes with it.
    if (FrameDialogs().makeSceneSelector)
        sceneSelector_ = FrameDialogs().makeSceneSelector(this);
}

// A table is needed because the ids do not follow preset order: 33041 gives 3 but 33042 gives 2.
// Ids of the bound range that have no row, such as 33046, give 0.
int SceneFrame2::LightingPresetOf(int command)
{
    static const int PRESETS[][2] = {{33040, 1}, {33042, 2}, {33041, 3}, {33043, 4},  {33044, 5},
                                     {33045, 6}, {33048, 7}, {33049, 8}, {33047, 9}, {33050, 10}};
    for (const auto& entry : PRESETS)
        if (entry[0] == command)
            return entry[1];
    return 0;
}

// Scenes without a camera are left out, so callers may use GetCamera() on the results without a
// null test.
std::vector<Scene*> SceneFrame2::GetLiveRenderScenes() const
{
    std::vector<Scene*> live;
    if (!manager_)
        return live;
    for (int i = 0; i < manager_->GetSceneCount(); ++i) {
        Scene* scene = manager_->GetScene(i);
        if (scene->GetCamera() && scene->GetCamera()->GetRenderMode(1) == 7)
            live.push_back(scene);
    }
    return live;
}

// Applies one preset to all live-render scenes or to none: the refusal returns before the first
// scene is touched. For example, 33048 is preset 7; if one scene has no render panel and
// BuiltInLightingValues(7) yields nothing, the message appears and no lightingType changes.
void SceneFrame2::OnLighting(wxCommandEvent& event)
{
    int preset = LightingPresetOf(event.GetId());
    if (!preset)
        return;
    const std::vector<Scene*> live = GetLiveRenderScenes();
    // The rendering plug-in's panel draws every preset. Without it the
    // scenes' own live render has built-in lightings for the first presets
    // only; another one would leave its scenes blank, so it is refused
    // aloud and the scenes keep theirs.
    const bool panels = std::all_of(live.begin(), live.end(), [](Scene* scene) {
        auto* view = dynamic_cast<SceneView*>(scene);
        return view && view->HasRenderPanel();
    });
    if (!live.empty() && !panels && !BuiltInLightingValues(preset)) {
        const char* name = LightingMenuText(event.GetId());
        std::string offered;
        // These ids run in preset order, 1 to 6, so the message names the lightings in that order.
        for (const int command : {33040, 33042, 33041, 33043, 33044, 33045})
            offered += std::string(offered.empty() ? "" : ", ") + "\"" + LightingMenuText(command) + "\"";
        ShowPlainMessageBox(std::string("The lighting \"") + (name ? name : "?") +
                                "\" is drawn only by the rendering plug-in. The live render of the scenes offers " +
                                offered + "; the scenes keep their lighting.",
                            "Vitrel", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    for (Scene* scene : live) {
        // The event carries the address of a local variable, which is valid only until this
        // handler returns; a receiver must copy the value, not keep the pointer.
        scene->OnEvent(EVENT_LIGHTING_PRESET, reinterpret_cast<intptr_t>(&preset));
        // OnUpdateLighting reads this field back for the check mark, so it has to follow the
        // preset just sent.
        scene->GetCamera()->lightingType = preset;
        scene->NeedRefresh(0);
    }
}

// The check mark follows the first live scene alone, even if others hold a different preset. With
// no live scene the handler decides nothing and the entry keeps its state.
void SceneFrame2::OnUpdateLighting(wxUpdateUIEvent& event)
{
    const std::vector<Scene*> live = GetLiveRenderScenes();
    if (live.empty())
        return;
    const int preset = LightingPresetOf(event.GetId());
    event.Enable(preset != 0);
    event.Check(preset != 0 && preset == live.front()->GetCamera()->lightingType);
}

// Of the bound range, 33289 to 33299, only the first four ids (index 0 to 3) do anything; the
// update handler bound in the constructor greys the rest by the same limit.
void SceneFrame2::OnRenderOption(wxCommandEvent& event)
{
    int index = event.GetId() - CMD_RENDER_OPTION_FIRST;
    if (index > 3)
        return;
    for (Scene* scene : GetLiveRenderScenes()) {
        scene->OnEvent(EVENT_RENDER_OPTION, reinterpret_cast<intptr_t>(&index));
        scene->NeedRefresh(0);
    }
}

SceneFrame2::SceneFrame2(wxMDIParentFrame* parent, const wxString& title, SceneManager* manager, SceneTree* tree,
                         StereoModeAccess stereo, wxDocument* document, SceneDocView* firstView)
    : wxDocMDIChildFrame(document, firstView, parent, wxID_ANY, title, wxDefaultPosition, wxSize(512, 512)),
      manager_(manager), tree_(tree)
{
    splitter_ = new wxPanel(this, wxID_ANY);
    for (size_t i = 0; i < views_.size(); ++i) {
        SceneDocView* docView = nullptr;
        if (document) {
            // The frame's own view serves pane 0 when there is one. A new face has no document yet
            // and is attached below; one that already belongs to the document is not attached
            // again.
            docView = i == 0 && firstView ? firstView : new SceneDocView();
            if (docView->GetDocument() != document)
                docView->SetDocument(document);
        }
        views_[i] = new SceneView(splitter_, manager, tree, stereo, docView);
        views_[i]->SetSize(512, 512);
        const Orientation& start = ORIENTATIONS[i];
        if (start.turned)
            views_[i]->GetCamera()->ApplyConform(CONFORM(SPIN(start.axis, start.angle), DEVORU(0, 0, 0), 1.0));
    }
    // Bound after the loop because LayoutScenes dereferences all four views. Skip lets the panel's
    // normal size handling run as well.
    splitter_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutScenes();
    });
    Bind(wxEVT_MENU, &SceneFrame2::OnSceneMode, this, CMD_SCENE_MODE_FIRST, CMD_SCENE_MODE_FIRST + 3);
    Bind(wxEVT_MENU, &SceneFrame2::OnActivateScene, this, CMD_ACTIVATE_SCENE_FIRST, CMD_ACTIVATE_SCENE_FIRST + 3);
    Bind(wxEVT_UPDATE_UI, &SceneFrame2::OnUpdateSceneMode, this, CMD_SCENE_MODE_FIRST, CMD_SCENE_MODE_FIRST + 3);
    Bind(wxEVT_UPDATE_UI, &SceneFrame2::OnUpdateActivateScene, this, CMD_ACTIVATE_SCENE_FIRST,
         CMD_ACTIVATE_SCENE_FIRST + 3);
    Bind(wxEVT_MENU, &SceneFrame2::OnLighting, this, CMD_LIGHTING_FIRST, CMD_LIGHTING_LAST);
    Bind(wxEVT_UPDATE_UI, &SceneFrame2::OnUpdateLighting, this, CMD_LIGHTING_FIRST, CMD_LIGHTING_LAST);
    Bind(wxEVT_MENU, &SceneFrame2::OnRenderOption, this, CMD_RENDER_OPTION_FIRST, CMD_RENDER_OPTION_LAST);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(event.GetId() - CMD_RENDER_OPTION_FIRST <= 3); },
         CMD_RENDER_OPTION_FIRST, CMD_RENDER_OPTION_LAST);
    // The selector passes its choice in the event's integer, not in the id.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnSceneSelected(event.GetInt()); }, CMD_SCENE_SELECTOR);
    // Taken and ignored while a scene frame is active.
    for (const auto& [first, last] : {std::pair{32861, 32861}, std::pair{32875, 32875}, std::pair{33014, 33014},
                                      std::pair{33016, 33016}, std::pair{33219, 33221}, std::pair{33410, 33510}})
        Bind(wxEVT_MENU, [](wxCommandEvent&) {}, first, last);
    // An empty handler that does not skip ends the search for another one, so these entries keep
    // the state they have.
    for (int command : {32861, 32875, 32882})
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {}, command);
    // Taking the event without skipping it keeps the default background from being painted.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    BindSwitchCommands();
    BindDialogCommands();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND);
    SetSizer(sizer);
    // SetPage finds the scenes here as page 0, matching the initial page_.
    pages_[0] = splitter_;
    // Its own first scene: the manager may still list the scenes of a
    // frame whose deletion waits for idle time.
    if (manager_)
        manager_->SetActiveScene(views_[0]);
}

void SceneFrame2::BindSwitchCommands()
{
    // Looked up at each command instead of stored, and null without a manager or host. The lambdas
    // copy this closure, which holds the frame pointer; they are bound to the frame itself.
    auto host = [this] { return manager_ ? manager_->GetHost() : nullptr; };
    Bind(wxEVT_MENU, [host](wxCommandEvent& event) {
        if (SceneHost* h = host())
            h->SetLayoutViewSwitch(event.GetId() == CMD_VIEW_SWITCH_ON);
    }, CMD_VIEW_SWITCH_ON, CMD_VIEW_SWITCH_OFF);
    Bind(wxEVT_MENU, [host](wxCommandEvent&) {
        // The flag is used as an option's id, not as a bit mask. The stored integer is flipped as
        // a truth value: 0 becomes 1, and any other value becomes 0.
        if (SceneHost* h = host())
            h->SetWorkspaceOption(WORKSPACE_OPTION_FLAG, !h->GetWorkspaceOption(WORKSPACE_OPTION_FLAG));
    }, CMD_WORKSPACE_OPTION);
    Bind(wxEVT_UPDATE_UI, [host](wxUpdateUIEvent& event) {
        if (SceneHost* h = host())
            event.Check(h->GetWorkspaceOption(WORKSPACE_OPTION_FLAG));
    }, CMD_WORKSPACE_OPTION);
    Bind(wxEVT_MENU, [host](wxCommandEvent&) {
        if (SceneHost* h = host())
            h->SetLayoutSwitch(4, !h->GetLayoutSwitch(4));
    }, CMD_MODE1_SWITCH);
    Bind(wxEVT_UPDATE_UI, [host](wxUpdateUIEvent& event) {
        SceneHost* h = host();
        // The check shows the stored switch in every work mode, but the entry can be used only in
        // mode 1.
        event.Check(h && h->GetLayoutSwitch(4));
        event.Enable(h && h->GetSceneWorkMode() == 1);
    }, CMD_MODE1_SWITCH);
    Bind(wxEVT_MENU, [host](wxCommandEvent&) {
        if (SceneHost* h = host())
            h->SetLayoutSwitch(2, !h->GetLayoutSwitch(2));
    }, CMD_SCENE_SWITCH_A);
}

void SceneFrame2::OnSceneSelected(int chosen)
{
    if (sceneMode_ == 0)
        ActivateScene(chosen);
}

// Switches between pages kept alive side by side; a page is made at most once. Each failure
// returns before page_ or any window's visibility changes, so the current page stays up. Index 2
// passes the range test but has no window and is refused.
bool SceneFrame2::SetPage(unsigned index)
{
    if (static_cast<int>(index) == page_)
        return true;
    if (index > 2 || !views_[0])
        return false;
    if (!pages_[index]) {
        if (index != 1)
            return false;
        wxWindow* made = PageMaker() ? PageMaker()(this) : nullptr;
        if (!made)
            return false;
        made->SetId(PAGE_WINDOW_ID);
        // Hidden before it joins the sizer, which gives no space to hidden windows; the page that
        // is shown therefore gets the whole client area.
        made->Hide();
        GetSizer()->Add(made, 1, wxEXPAND);
        pages_[1] = made;
    }
    wxWindow* current = pages_[static_cast<size_t>(page_)];
    wxWindow* target = pages_[index];
    page_ = static_cast<int>(index);
    current->Hide();
    target->Show();
    Layout();
    // Comes after Layout, which gives the panel its size; the panes are then fitted into that
    // size.
    if (page_ == 0)
        LayoutScenes();
    target->Refresh();
    if (page_ == 0)
        views_[0]->SetFocus();
    return true;
}

bool SceneFrame2::Destroy()
{
    // Without an application object there is no idle time to wait for, so the base class destroys
    // the frame directly.
    if (!wxTheApp)
        return wxDocMDIChildFrame::Destroy();
    // A tab of the main window, not a top-level window: hidden as a plain
    // window (the top-level path moves a window it does not have).
    wxWindow::Show(false);
    // Its scenes leave the manager now, not when the window is deleted at
    // idle time: a frame made before then counts and activates its own.
    if (manager_)
        for (SceneView* view : views_)
            manager_->RemoveScene(view);
    wxTheApp->ScheduleForDestruction(this);
    return true;
}

void SceneFrame2::SetupViews()
{
    for (SceneView* view : views_)
        view->SetupOpenGL();
}

// Takes unsigned so that a negative mode from SetSceneArrangement becomes a huge value and is cut
// to 3.
void SceneFrame2::SetSceneMode(unsigned mode)
{
    const int wanted = static_cast<int>(std::min(mode, 3u));
    if (wanted == sceneMode_ || !manager_)
        return;
    // Going from four panes to one keeps the active scene in sight. If the active scene belongs to
    // another frame it is not found in views_, and shownScene_ stays as it was.
    if (wanted == 0 && sceneMode_ == 3 && manager_ && manager_->GetActiveScene()) {
        const auto it = std::find(views_.begin(), views_.end(), manager_->GetActiveScene());
        if (it != views_.end())
            shownScene_ = static_cast<int>(it - views_.begin());
    }
    sceneMode_ = wanted;
    WriteProfileInt("WorkSpace", "SceneMode", sceneMode_);
    LayoutScenes();
}

// Sizes two columns and two rows, and a pane is shown only if both its column and its row are
// larger than zero. In mode 0 with shownScene_ 2, column 0 gets the full width and row 1 the full
// height; row 0 stays 0, so the pane starts at y 0 and fills the panel.
void SceneFrame2::LayoutScenes()
{
    const wxSize size = splitter_->GetClientSize();
    const int w = size.x, h = size.y;
    int columns[2] = {0, 0}, rows[2] = {0, 0};
    switch (sceneMode_) {
    case 0:
        columns[shownScene_ % 2] = w;
        rows[shownScene_ / 2] = h;
        break;
    case 1:
        // Integer halves: a width of 513 gives two columns of 256 and leaves one pixel uncovered
        // at the right.
        columns[0] = columns[1] = w / 2;
        rows[0] = h;
        break;
    default:
        columns[0] = columns[1] = w / 2;
        rows[0] = rows[1] = h / 2;
        break;
    }
    for (int i = 0; i < 4; ++i) {
        const int column = i % 2, row = i / 2;
        SceneView* view = views_[static_cast<size_t>(i)];
        const bool shown = columns[column] > 0 && rows[row] > 0;
        view->Show(shown);
        if (shown)
            view->SetSize(column ? columns[0] : 0, row ? rows[0] : 0, columns[column], rows[row]);
    }
}

// Ignored while the photo list is up and for an index outside 0 to 3. The index is remembered in
// every mode, but only mode 0 needs a new layout, since the other modes do not depend on it.
void SceneFrame2::ActivateScene(int index)
{
    if (page_ == 1 || index < 0 || index >= static_cast<int>(views_.size()))
        return;
    shownScene_ = index;
    if (sceneMode_ == 0)
        LayoutScenes();
    if (manager_)
        manager_->SetActiveScene(views_[static_cast<size_t>(index)]);
}

void SceneFrame2::OnSceneMode(wxCommandEvent& event)
{
    SetSceneMode(static_cast<unsigned>(event.GetId() - CMD_SCENE_MODE_FIRST));
}

void SceneFrame2::OnActivateScene(wxCommandEvent& event)
{
    ActivateScene(event.GetId() - CMD_ACTIVATE_SCENE_FIRST);
}

void SceneFrame2::OnUpdateSceneMode(wxUpdateUIEvent& event)
{
    const int mode = event.GetId() - CMD_SCENE_MODE_FIRST;
    event.Check(mode == sceneMode_);
    // The two-pane mode and mode 2 are greyed in the menu, yet SetSceneMode still accepts them
    // from other callers such as SetSceneArrangement.
    event.Enable(mode != 1 && mode != 2);
}

void SceneFrame2::OnUpdateActivateScene(wxUpdateUIEvent& event)
{
    const int index = event.GetId() - CMD_ACTIVATE_SCENE_FIRST;
    event.Check(manager_ && index < 4 && manager_->GetActiveScene() == views_[static_cast<size_t>(index)]);
    // Matches ActivateScene, which refuses to act while the photo list is shown.
    event.Enable(page_ == 0);
}
