#pragma once
// The child frame that shows a document's scenes: four scene windows in
// two rows of two (made in row order, so scenes 1 to 4 are top-left,
// top-right, bottom-left and bottom-right), of which the scene mode shows
// one, two or all.

#include "viewer/scene/SceneView.h"

#include <wx/docmdi.h>

#include <array>
#include <functional>
#include <vector>

class wxPanel;

// Makes the photo list page of a frame (null: it cannot be made). Set by
// the photo collections; without one the page cannot be shown.
using ScenePageMaker = std::function<wxWindow*(wxWindow* frame)>;
void SetScenePageMaker(ScenePageMaker maker);

// The dialogs behind the frame's commands, set by the shell that builds
// them: render options (32891) and colour and light (33015) over the
// frame's scene manager, the inclusion statistics (33404) of its tree, and
// the scene selector made with each frame, which posts 1424 to the frame.
// A dialog left unset does nothing.
struct SceneFrameDialogs {
    std::function<void(SceneManager* manager, wxWindow* frame)> renderOptions;
    std::function<void(SceneManager* manager, wxWindow* frame)> colorAndLight;
    std::function<void(SceneTree* tree, wxWindow* frame)> inclusionStatistics;
    std::function<wxWindow*(wxWindow* frame)> makeSceneSelector;
};
void SetSceneFrameDialogs(SceneFrameDialogs dialogs);

class SceneFrame2 : public wxDocMDIChildFrame, public SceneFrameFace {
public:
    enum {
        CMD_SCENE_MODE_FIRST = 32856,  // to 32859
        CMD_ACTIVATE_SCENE_FIRST = 33155,  // to 33158
        CMD_LIGHTING_FIRST = 33040,  // to 33140
        CMD_LIGHTING_LAST = 33140,
        CMD_RENDER_OPTION_FIRST = 33289,  // to 33299
        CMD_RENDER_OPTION_LAST = 33299,
        CMD_SCENE_SELECTOR = 1424,
        CMD_RENDER_SETTINGS = 32891,
        CMD_COLOR_AND_LIGHT = 33015,
        CMD_INCLUSION_STATISTICS = 33404,
        CMD_VIEW_SWITCH_ON = 33408,
        CMD_VIEW_SWITCH_OFF = 33409,
        CMD_WORKSPACE_OPTION = 33627,
        CMD_MODE1_SWITCH = 34715,
        CMD_SCENE_SWITCH_A = 34716,
        WORKSPACE_OPTION_FLAG = 0x80000,
        PAGE_WINDOW_ID = 59649,
    };

    // The lighting preset of a command; 0 for none.
    static int LightingPresetOf(int command);
    // The scenes whose camera shows the live render (mode 7 of the
    // diamonds), in the scene manager's order.
    std::vector<Scene*> GetLiveRenderScenes() const;

    // With a document, the first window takes the given face (the
    // frame's own view) and each other window makes its own.
    SceneFrame2(wxMDIParentFrame* parent, const wxString& title, SceneManager* manager, SceneTree* tree,
                StereoModeAccess stereo, wxDocument* document = nullptr, SceneDocView* firstView = nullptr);

    // Deleted once the GUI loop is idle, not at once: the document that
    // drops the frame's view is still walking its views.
    bool Destroy() override;

    // Sets up every view's OpenGL; call once the frame is shown.
    void SetupViews();
    // 0 one scene, 1 two, 2 and 3 four; above 3 taken as 3. A change is
    // kept as the profile value "SceneMode" of "WorkSpace"; without a
    // scene manager (no workspace) nothing changes.
    void SetSceneMode(unsigned mode);
    int GetSceneMode() const { return sceneMode_; }
    int GetShownScene() const { return shownScene_; }
    // Shows the scene (in one-scene mode alone) and makes it active.
    void ActivateScene(int index);
    SceneView* GetView(int index) const { return views_[static_cast<size_t>(index)]; }
    // The scene selector's choice (0 to 3, from the selector that posted
    // command 1424): in one-scene mode that scene is shown and active.
    void OnSceneSelected(int chosen);
    // The frame's scene selector (its child window), null without one.
    wxWindow* GetSceneSelector() const { return sceneSelector_; }

    // 0 the scenes, 1 the photo list (made on first use); false for 2 and
    // above, or when the page cannot be made (the scenes stay shown).
    bool SetPage(unsigned index);
    int GetPage() const { return page_; }
    bool AcceptsLayoutValue(int) const { return true; }

    // SceneFrameFace: the layout's names of the same operations.
    void SetSceneArrangement(int mode) override { SetSceneMode(static_cast<unsigned>(mode)); }
    bool SwitchView(int kind) override { return kind >= 0 && SetPage(static_cast<unsigned>(kind)); }
    int GetViewKind() const override { return page_; }
    // The frame's own document view (the first window's face).
    using wxDocMDIChildFrame::GetView;
    void LayoutScenes();

private:
    // The layout's and the workspace's switches, through the scene host.
    void BindSwitchCommands();
    void OnSceneMode(wxCommandEvent& event);
    void OnActivateScene(wxCommandEvent& event);
    void OnUpdateSceneMode(wxUpdateUIEvent& event);
    void OnUpdateActivateScene(wxUpdateUIEvent& event);
    void OnLighting(wxCommandEvent& event);
    void OnUpdateLighting(wxUpdateUIEvent& event);
    void OnRenderOption(wxCommandEvent& event);
    void BindDialogCommands();

    SceneManager* manager_;
    SceneTree* tree_;
    wxWindow* sceneSelector_ = nullptr;
    wxPanel* splitter_;
    // Entry 0 the scenes, 1 the photo list once made, 2 stays empty.
    std::array<wxWindow*, 3> pages_{};
    int page_ = 0;
    std::array<SceneView*, 4> views_{};
    int sceneMode_ = 3;
    int shownScene_ = 0;
};
