#pragma once
// The child frame that shows a document's scenes: four scene windows in
// two rows of two (made in row order, so scenes 1 to 4 are top-left,
// top-right, bottom-left and bottom-right), of which the scene mode shows
// one, two or all.

#include "viewer/scene/SceneView.h"

#include <wx/docmdi.h>

#include <array>
#include <vector>

class wxPanel;

class SceneFrame2 : public wxDocMDIChildFrame {
public:
    enum {
        CMD_SCENE_MODE_FIRST = 32856,  // to 32859
        CMD_ACTIVATE_SCENE_FIRST = 33155,  // to 33158
        CMD_LIGHTING_FIRST = 33040,  // to 33140
        CMD_LIGHTING_LAST = 33140,
        CMD_RENDER_OPTION_FIRST = 33289,  // to 33299
        CMD_RENDER_OPTION_LAST = 33299,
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
    // The frame's own document view (the first window's face).
    using wxDocMDIChildFrame::GetView;
    void LayoutScenes();

private:
    void OnSceneMode(wxCommandEvent& event);
    void OnActivateScene(wxCommandEvent& event);
    void OnUpdateSceneMode(wxUpdateUIEvent& event);
    void OnUpdateActivateScene(wxUpdateUIEvent& event);
    void OnLighting(wxCommandEvent& event);
    void OnUpdateLighting(wxUpdateUIEvent& event);
    void OnRenderOption(wxCommandEvent& event);

    SceneManager* manager_;
    wxPanel* splitter_;
    std::array<SceneView*, 4> views_{};
    int sceneMode_ = 3;
    int shownScene_ = 0;
};
