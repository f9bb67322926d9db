#pragma once
// The window of one scene: an OpenGL canvas that shows the document's
// model through its viewport, registered with the scene manager while it
// lives. The live render, the clarity report and photos come with their
// own parts; this window draws the 3D scene.

#include "viewer/photo/ScenePhotoHolder.h"
#include "viewer/scene/PhotoDisplay.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneViewport.h"

#include <wx/docview.h>
#include <wx/glcanvas.h>
#include <wx/overlay.h>
#include <wx/timer.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <array>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class I3DSceneDraw;
class POLYHEDRON;
class SceneController;
class SceneManager;
class SceneTree;
class CommandMenu;
namespace stereomodesetter {
class IStereoModeSetter;
}

// The viewer's own window messages to a scene view: 1034 (17 the context
// menu, 18 activate) and 1035 (scroll to the image).
wxDECLARE_EVENT(EVT_SCENE_VIEW_MESSAGE_1034, wxCommandEvent);

// The workspace's stereo mode as a view reads and resets it.
struct StereoModeAccess {
    std::function<int()> get;
    std::function<void(int)> set;
};

// Each output pixel (width x height, channels bytes each) the mean of its
// 2 x 2 block of the double-size image, channel by channel (sum >> 2).
void AverageBlocks2x2(const uint8_t* large, int width, int height, int channels, uint8_t* out);

// Menu 359's first pop-up, the scene's context menu: "Lighting" with the
// lighting presets and "Diamond View" with the four views.
CommandMenu* MakeSceneContextMenu();
// The context menu of a scene without the live render: zoom, the diamond
// views, the render mode and the colour and light of the scenes.
CommandMenu* MakeSceneViewMenu();
// Its two pop-ups alone (menus 366 and 365).
CommandMenu* MakeLightingMenu();
CommandMenu* MakeDiamondViewMenu();
// The menu text of a lighting preset command; null for another command.
const char* LightingMenuText(int command);

class SceneView;

// The scene window's face to the document: one per window, attached to the
// document while both live. Deleting it (the document closing) lets the
// window go on without a document; a window that goes first deletes it.
class SceneDocView : public wxView {
public:
    SceneDocView() = default;
    ~SceneDocView() override;
    SceneView* GetCanvas() const { return canvas_; }
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;

protected:
    // Commands and their updates go to the active scene's window first
    // (its viewport, controller and view), when it shows this document,
    // else to this view's window.
    bool TryBefore(wxEvent& event) override;

private:
    friend class SceneView;
    SceneView* canvas_ = nullptr;
    bool forwarding_ = false;
};

using StereoSetterMaker = std::function<stereomodesetter::IStereoModeSetter*(wxGLCanvas*, wxGLContext**, int)>;

class IVitrelCustomPanel;

class SceneView : public wxGLCanvas, public Scene, public IScenePhotoHolder {
public:
    enum { CMD_ZOOM_IN = 33005, CMD_ZOOM_OUT = 33006, CMD_SPIN_TEST = 33237, CMD_LAYER_FIRST = 33378, LAYER_BUTTONS = 9 };
    // The spin test's number of turns, one per timer tick of 10 ms.
    static constexpr int SPIN_TEST_TURNS = 100000;

    // Binds the viewport to the tree and adds the scene to the manager.
    // With a document face (null: a window without document) the window
    // takes it and attaches it to its document.
    SceneView(wxWindow* parent, SceneManager* manager, SceneTree* tree, StereoModeAccess stereo,
              SceneDocView* docView = nullptr);
    ~SceneView() override;

    // Makes the stereo setter and its context with the camera's stereo
    // mode (a refused mode falls back to mono, also for the workspace) and
    // sets the fixed GL state and the five lights. Without a context: the
    // message box, and no 3D output. Before the window is on the screen
    // the set-up waits for its first paint.
    void SetupOpenGL();
    bool HasContext() const { return context_ != nullptr; }
    // Makes the view's context current; false without one or while the
    // window has no drawable on the screen (not yet shown or mapped).
    bool MakeCurrent();
    // Viewport and orthographic projection for a client size.
    void ApplySize(int width, int height);
    // False when the view has no current GL context to draw in.
    bool Draw3D();
    // The body of a repaint, callable at any time: draws the scene as the
    // paint would; false when nothing was drawn (updates held, no context
    // or size, a camera that shows no 3D scene, the lock held by a filling
    // thread). With `frame` set, the finished frame is read back before it
    // is shown: width x height RGB bytes, top row first.
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;
    };
    bool DrawNow(Frame* frame = nullptr);
    // Whether a drawing now reaches the screen at the window's size: shown
    // on screen with a client area.
    bool ReadyToDraw() const;
    // The scene drawn at twice the size and averaged down; false (nothing
    // drawn) when the double-size target cannot be made.
    bool Draw3DSupersampled();
    // The active scene's frame around the client area (drawn after the
    // scene while the scene is active).
    void DrawActiveFrame();
    // The window point of a model point (the orthographic projection's
    // own mapping, for windows of any shape); true.
    bool ProjectToWindow(const DEVORU& point, int* x, int* y) const;
    void Zoom(bool in);
    // Turns the scene by small random steps on a timer until the turns
    // are done, a key or a click stops it, or the window goes.
    void StartSpinTest();
    void StopSpinTest();
    bool IsSpinning() const { return spinTimer_.IsRunning(); }
    int SpinTurnsDone() const { return spinTurns_; }
    // One turn of the spin test.
    void SpinStep();
    SceneViewport& GetViewport();
    // The viewport as the first handler of the window's events: it sees
    // every command and window event before the view's own handlers.
    wxEvtHandler* GetViewportHandler();
    SceneDocView* GetDocView() const { return docView_; }
    wxDocument* GetDocument() const { return docView_ ? docView_->GetDocument() : nullptr; }
    // Guards the images against the threads that fill them; a repaint only
    // tries it, and one that finds it held asks for another repaint.
    // Recursive: what the drawing calls may ask the view about its photo.
    std::recursive_mutex& GetLock() { return photo_->GetLock(); }
    // The photo side of the view.
    PhotoDisplay& GetPhotoDisplay() { return *photo_; }
    // Draws the photo with the model over it; false when nothing was drawn.
    bool DrawPhoto();
    bool IsRepaintPending() const { return retryTimer_.IsRunning(); }
    // The window's scroll bars follow the photo's scroll size and
    // position: shown where the photo is larger than the window.
    void UpdateScrollBars();
    // The scroll of a page (a tenth of the scroll size) or a line (a
    // tenth of a page), at least a pixel.
    static int ScrollStep(int total, bool page);
    // Outlines the layers that the model shows and places their buttons
    // (all hidden when the work mode's state shows no layers).
    void DrawLayers();
    wxToggleButton* GetLayerButton(int index) const { return layerButtons_[static_cast<size_t>(index)]; }

    // Scene
    void SetActive(bool active) override;
    void SetTitle(const std::string&) override {}
    // The clarity estimation's done event repaints a clarity report.
    void OnEvent(int code, intptr_t parameter) override;
    void NeedRefresh(int parameter) override;
    void ResetView() override {}
    // The camera's render modes of channels 0 to 3.
    int GetViewParameter(int index) const override;
    void SetViewParameter(int index, int value) override;
    int SwitchViewParameters(int) override { return 0; }
    void HoldUpdates() override { suspended_ = true; }
    void ReleaseUpdates() override { suspended_ = false; }
    // The photo panel's switches: option 1 draws the model over a posed
    // photo or not, option 3 is the render mode of the inclusions; false
    // for another option or a mode the inclusions do not take.
    bool SetOption(int option, int value) override;
    SceneCamera* GetCamera() override;
    bool IsCameraFixed() const override { return photo_->IsCameraFixed(); }
    void InvalidatePhotoCache(int level) override { photo_->InvalidatePhotoCache(level); }
    int GetPhotoCacheLevel() const { return photo_->GetPhotoCacheLevel(); }
    void SetImages(IPhotoItem* image, const char* caption, IPhotoItem* second, bool force) override
    {
        photo_->SetImages(image, caption, second, force);
    }
    IPhotoItem* GetImage() override { return photo_->GetImage(); }
    bool AlignCameraToImage(IPhotoItem* image, double zoom) override { return photo_->AlignCameraToImage(image, zoom); }
    double GetImageZoom() override { return photo_->GetImageZoom(); }
    void SetImageZoom(double zoom) override { photo_->SetImageZoom(zoom); }
    // The 2D overlay (an inclusion contour, not owned; null: none) drawn
    // over the photo; it takes its scale and origin from the view.
    void Set2DOverlay(IInclusionContour* overlay) { photo_->Set2DOverlay(overlay); }
    IInclusionContour* Get2DOverlay() const override { return photo_->Get2DOverlay(); }
    // The photo's scroll position (0, 0 without a photo).
    void GetScrollPosition(int* x, int* y) const override
    {
        const std::array<int, 2> position = photo_->GetImage() ? photo_->GetScrollPosition() : std::array<int, 2>{0, 0};
        *x = position[0];
        *y = position[1];
    }
    // IScenePhotoHolder
    bool ShowsScenePhoto() const override { return photo_->GetImage() != nullptr; }
    void ClearScenePhoto() override { photo_->SetImages(nullptr, nullptr, nullptr, false); }
    bool IsActive() const { return active_; }

    SceneController* GetController() const { return controller_; }
    // The body lent to the camera for one drawing, by the defects' render
    // mode, with its refractive index (0: keep the camera's); null for none.
    using RefractionBodyMakerFn = std::function<std::shared_ptr<const POLYHEDRON>(int defectsMode, double* index)>;
    static void SetRefractionBodyMaker(RefractionBodyMakerFn maker);
    // The clarity report page (render mode 6) through the view's context;
    // false when the context cannot be made current.
    bool DrawClarityReport();
    // The rendering plug-in's HDR panel laid over the whole view (made on
    // first use by the maker the program installs) or hidden again; false
    // when no panel can be made (the plug-in is missing).
    bool ShowHdrPanel(bool show);
    bool IsHdrPanelShown() const;
    // The live render: the panel laid over the view (made the first time,
    // once; a missing plug-in is no error). False without a panel: the
    // view renders the scene itself.
    bool ShowRenderPanel();
    // Whether the live render of this view is the panel's (made now when
    // it is still to be made, shown by the next drawing).
    bool HasRenderPanel();
    // Whether the panel is shown for the live render (it goes when the
    // live render ends).
    bool IsLiveRenderPanel() const { return liveRenderPanel_ && IsHdrPanelShown(); }
    IVitrelCustomPanel* GetHdrPanel() const { return hdrPanel_; }
    // Makes the panel in the view, through the view's scene manager.
    using HdrPanelMakerFn = std::function<IVitrelCustomPanel*(wxWindow* parent, SceneManager* manager)>;
    // Returns the maker it replaces.
    static HdrPanelMakerFn SetHdrPanelMaker(HdrPanelMakerFn maker);
    // For tests: how views make their stereo setter (null: the OpenGL one).
    static void SetStereoSetterMaker(StereoSetterMaker maker);
    // Scene tools' 3D drawing, called in every pass with the pass's draw
    // object (the scene-tool face hooks in here).
    using Tools3D = std::function<void(I3DSceneDraw&)>;
    void SetTools3D(Tools3D tools) { tools3D_ = std::move(tools); }

protected:
    // Tracks the menu at a point of the view; the chosen command goes to
    // the view, then to the main window. Takes the menu.
    virtual void TrackContextMenu(CommandMenu* menu, const wxPoint& point);

private:
    class Viewport;
    class PhotoHost;
    friend class SceneDocView;

    // One frame of the scene into the bound target: one pass, or one per
    // eye in stereo.
    void DrawPass();
    // The 3D pass of one eye (0 left, 1 right, 1 for mono).
    void DrawEye(int pass);
    void OnPaint(wxPaintEvent& event);
    // Reads the bound frame into the capture asked for (if any), then
    // shows it.
    void FinishFrame();
    void OnSize(wxSizeEvent& event);
    void OnMessage1034(wxCommandEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnZoom(wxCommandEvent& event);
    void OnStopInput(wxEvent& event);
    // The document face went (the document closes): no document from now.
    void DetachDocument();
    static RefractionBodyMakerFn& RefractionBodyMaker();
    static HdrPanelMakerFn& HdrPanelMaker();

    SceneManager* manager_;
    StereoModeAccess stereo_;
    std::unique_ptr<Viewport> viewport_;
    stereomodesetter::IStereoModeSetter* setter_ = nullptr;
    wxGLContext* context_ = nullptr;
    bool active_ = false;
    bool suspended_ = false;
    // SetupOpenGL was called before the window was on the screen.
    bool setupPending_ = false;
    // A size change the photo has not followed yet (its lock was held).
    bool resizePending_ = false;
    std::array<wxToggleButton*, LAYER_BUTTONS> layerButtons_{};
    wxTimer spinTimer_;
    int spinTurns_ = 0;
    Tools3D tools3D_;
    SceneController* controller_ = nullptr;  // pushed on the window, which deletes it
    wxOverlay rubberBand_;
    SceneDocView* docView_ = nullptr;
    Frame* capture_ = nullptr;
    wxTimer retryTimer_;
    std::unique_ptr<PhotoHost> photoHost_;
    std::unique_ptr<PhotoDisplay> photo_;
    // The client size the scroll bars were last set for.
    wxSize barsClient_;
    IVitrelCustomPanel* hdrPanel_ = nullptr;  // one reference, released with the view
    // The live render makes its panel once; it lays a panel over the view
    // (made or hidden) as shown anew.
    bool panelToMake_ = true;
    bool panelJustMade_ = false;
    bool liveRenderPanel_ = false;
    // Lays the made panel over the whole view; false without one.
    bool LayPanelOver();
    // Hides the panel (panel event 3).
    void HidePanel();
};
