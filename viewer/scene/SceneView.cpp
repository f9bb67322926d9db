// Framebuffer objects come from the GL library itself (Mesa exports them).
#define GL_GLEXT_PROTOTYPES
#include "viewer/scene/SceneView.h"

#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/VitrelPluginContract.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "viewer/gem/ClarityEstimator.h"
#include "viewer/scene/ClarityReport.h"
#include "viewer/scene/CommandMenu.h"
#include "viewer/scene/SceneController.h"
#include "viewer/scene/SceneFrame.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneLayers.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/ProgressPass.h"
#include "viewer/scene/Scene3DDraw.h"
#include "viewer/stereo/RenderEntry.h"
#include "viewer/stereo/StereoModeSetter.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/thread.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/overlay.h>
#include <wx/menu.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// A fixed type: the rendering plug-in sends it without linking the viewer.
const wxEventTypeTag<wxCommandEvent> EVT_SCENE_VIEW_MESSAGE_1034(kVitrelPanelMessageEvent);

namespace {

// The maker lives in a function-local static, so it exists on first use, whatever the order in
// which other files set up their globals. While it is empty, MakeSetter falls back to the built-in
// setter.
StereoSetterMaker& SetterMaker()
{
    static StereoSetterMaker maker;
    return maker;
}

stereomodesetter::IStereoModeSetter* MakeSetter(wxGLCanvas* window, wxGLContext** context, int type)
{
    return SetterMaker() ? SetterMaker()(window, context, type)
                         : stereomodesetter::CreateStereoModeSetter(window, context, type);
}

// The stencil bits belong to the window's own buffers; stereo modes that interlace the eyes by
// rows need them. Double buffering is required by FinishFrame, which reads the back buffer and
// then swaps.
wxGLAttributes CanvasAttributes()
{
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).Stencil(8).EndList();
    return attributes;
}

constexpr const char* GL_FAILED = "OpenGL initialization fails.\nSorry, the 3D-graphics output will be omitted.";

struct Light {
    GLfloat position[4];
    GLfloat diffuse[4];
};

// The fourth position value is 0, which makes these directional lights: the first three numbers
// are a direction, not a place.
constexpr Light LIGHTS[5] = {
    {{0, 10, 10, 0}, {0.07f, 0.07f, 0.07f, 1}},  {{-10, 0, 10, 0}, {0.03f, 0.03f, 0.03f, 1}},
    {{0, -10, 10, 0}, {0.03f, 0.03f, 0.03f, 1}}, {{10, 0, 10, 0}, {0.07f, 0.07f, 0.07f, 1}},
    {{-10, -1, 2, 0}, {0.07f, 0.07f, 0.07f, 1}},
};

}  // namespace

// The viewport of the view: the first of the window's event handlers; a
// repaint request invalidates the window.
class SceneView::Viewport final : public SceneViewport, public wxEvtHandler {
public:
    Viewport(SceneView* view, SceneManager* manager) : SceneViewport(view, manager), view_(view) {}

protected:
    void Invalidate() override { view_->Refresh(true); }
    // The band on the window's overlay (the toolkit has no inverting
    // mode): the latest rectangle is the one shown.
    void InvertRubberBand(int x0, int y0, int x1, int y1) override
    {
        // Clearing the overlay removes the previous band before the new one is drawn. The two
        // corners may come in either order, as wxRect sorts them out, so dragging up or left works
        // too.
        wxClientDC dc(view_);
        wxDCOverlay overlay(view_->rubberBand_, &dc);
        overlay.Clear();
        dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(wxPoint(x0, y0), wxPoint(x1, y1)));
    }

private:
    SceneView* view_;
};

// The window's part of the photo display: its size, message 1035 and
// repaints through the GUI thread's queue, and each eye's picture drawn
// with GL pixels (or through a client device context without GL).
class SceneView::PhotoHost final : public PhotoDisplayHost {
public:
    explicit PhotoHost(SceneView* view) : view_(view) {}
    // Asked off the GUI thread (a filling thread), the size the GUI thread
    // saw last.
    void GetClientSize(int* width, int* height) const override
    {
        // Window functions belong to the GUI thread, so that is where the real size is read and
        // stored. Other threads get the stored values, which are atomic because both sides touch
        // them.
        if (wxThread::IsMain()) {
            const wxSize size = view_->GetClientSize();
            width_ = size.x;
            height_ = size.y;
        }
        *width = width_;
        *height = height_;
    }
    void PostScrollMessage() override
    {
        // The scroll work is queued even when this is called on the GUI thread, so it never runs
        // inside the caller. Events still queued for the view are dropped with it, so the captured
        // pointer does not outlive the window.
        view_->CallAfter([view = view_] { view->photo_->ApplyScrollMessage(); });
    }
    void RequestRepaint() override
    {
        if (wxThread::IsMain())
            view_->Refresh(false);
        else
            view_->CallAfter([view = view_] { view->Refresh(false); });
    }
    void ScrollChanged() override
    {
        if (wxThread::IsMain())
            view_->UpdateScrollBars();
        else
            view_->CallAfter([view = view_] { view->UpdateScrollBars(); });
    }
    // Called from the photo's Draw with the picture for one eye. The GL branch counts on DrawPhoto
    // having made the context current and begun the frame.
    void OutputEye(const OverlayBitmap& picture, int buffer, int shift) override
    {
        const int w = picture.Width(), h = picture.Height();
        if (view_->setter_ && view_->context_) {
            view_->setter_->SetEye(buffer);
            glPushAttrib(GL_ENABLE_BIT | GL_SCISSOR_BIT);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_LIGHTING);
            glDisable(GL_BLEND);
            glEnable(GL_SCISSOR_TEST);
            // The scissor box has the picture's size and starts at the window's corner, so a
            // shifted picture is cut at its normal edge: 800 pixels wide with a shift of 10, it
            // loses its last ten columns.
            glScissor(0, 0, w, h);
            // With an alignment of 4, GL expects each row rounded up to a multiple of four bytes:
            // a row of 5 pixels takes 16 bytes, not 15. The bitmap's rows must be stored that way,
            // bottom row first.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // glWindowPos keeps the raster position valid even outside the window, so a negative
            // shift draws the part that is still inside.
            glWindowPos2i(shift, 0);
            glDrawPixels(w, h, GL_BGR, GL_UNSIGNED_BYTE, picture.Bits().data());
            glPopAttrib();
            return;
        }
        // Without GL there is a single window surface, so the buffer number is not used here. The
        // colour holds red in its lowest byte, then green, then blue: 0x0000FF is pure red.
        wxImage image(w, h);
        unsigned char* rgb = image.GetData();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const SceneColour c = picture.GetPixel(x, y);
                unsigned char* p = rgb + (static_cast<size_t>(y) * w + x) * 3;
                p[0] = c & 0xFF;
                p[1] = c >> 8 & 0xFF;
                p[2] = c >> 16 & 0xFF;
            }
        wxClientDC dc(view_);
        dc.DrawBitmap(wxBitmap(image), shift, 0);
    }

private:
    SceneView* view_;
    mutable std::atomic<int> width_{0};
    mutable std::atomic<int> height_{0};
};

// Affects views that set up GL later; a view that already has its setter keeps it.
void SceneView::SetStereoSetterMaker(StereoSetterMaker maker)
{
    SetterMaker() = std::move(maker);
}

// The canvas drops its pointers to this view and to the document's tree. When the canvas dies
// first, it clears canvas_ beforehand, so this call back does not happen.
SceneDocView::~SceneDocView()
{
    if (canvas_)
        canvas_->DetachDocument();
}

// Gives menu commands and their update requests to a scene view before the document view handles
// them. The active scene gets them if it shows the same document, otherwise this view's own canvas
// does.
bool SceneDocView::TryBefore(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (canvas_ && !forwarding_ && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI)) {
        SceneView* target = canvas_;
        if (auto* active = canvas_->manager_ ? dynamic_cast<SceneView*>(canvas_->manager_->GetActiveScene()) : nullptr;
            active && active->GetDocView() && active->GetDocView()->GetDocument() == GetDocument())
            target = active;
        // Handling the event in the canvas can lead back here, and the flag stops that second
        // round. ProcessEventLocally runs the canvas's handler chain without passing the event up
        // to its parents, so an unhandled event continues below just once.
        forwarding_ = true;
        const bool handled = target->GetEventHandler()->ProcessEventLocally(event);
        forwarding_ = false;
        if (handled)
            return true;
    }
    return wxView::TryBefore(event);
}

void SceneDocView::OnUpdate(wxView*, wxObject*)
{
    if (canvas_)
        canvas_->Refresh(true);
}

SceneView::SceneView(wxWindow* parent, SceneManager* manager, SceneTree* tree, StereoModeAccess stereo,
                     SceneDocView* docView)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL),
      manager_(manager), stereo_(std::move(stereo)), viewport_(std::make_unique<Viewport>(this, manager))
{
    // The photo display is built on references to the viewport and the host, so both must exist
    // before it and outlive it.
    photoHost_ = std::make_unique<PhotoHost>(this);
    photo_ = std::make_unique<PhotoDisplay>(*viewport_, *photoHost_);
    int width = 0, height = 0;
    // The result is not used here. The call stores the window's size while on the GUI thread, so
    // that a filling thread asking first does not get 0 by 0.
    photoHost_->GetClientSize(&width, &height);
    // The controller sees the window's events after the viewport, before
    // the view.
    controller_ = new SceneController(viewport_.get(), this, this);
    controller_->SetMenuTracker([this](CommandMenu* menu, const wxPoint& point) { TrackContextMenu(menu, point); });
    // The handler pushed last sees events first, hence the controller before the viewport. The
    // destructor pops them in the opposite order.
    PushEventHandler(controller_);
    PushEventHandler(viewport_.get());
    if (docView) {
        docView_ = docView;
        docView_->canvas_ = this;
    }
    viewport_->SetHasWindow(true);
    viewport_->SetTreeModel(tree);
    // The manager may activate the scene right here, which calls SetActive and through it the
    // document view. The viewport and docView_ must therefore be in place already.
    if (manager_)
        manager_->AddScene(this);
    viewport_->GetCamera().stereo = stereo_.get ? stereo_.get() : 0;
    Bind(wxEVT_PAINT, &SceneView::OnPaint, this);
    Bind(wxEVT_SIZE, &SceneView::OnSize, this);
    // The empty handler keeps the toolkit from clearing the window before each paint, which would
    // show as flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(EVT_SCENE_VIEW_MESSAGE_1034, &SceneView::OnMessage1034, this);
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &SceneView::OnScroll, this);
    // The binding covers the range of ids from CMD_ZOOM_IN to CMD_ZOOM_OUT, and OnZoom takes
    // whatever is not CMD_ZOOM_IN as zooming out. No other command may be numbered between the
    // two.
    Bind(wxEVT_MENU, &SceneView::OnZoom, this, CMD_ZOOM_IN, CMD_ZOOM_OUT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { StartSpinTest(); }, CMD_SPIN_TEST);
    // The buttons' commands (33378 on) lie above the toolkit's window ids:
    // the buttons get automatic ids and are told apart by their index.
    for (int i = 0; i < LAYER_BUTTONS; ++i) {
        // The window owns its child buttons and deletes them. They stay hidden, with their
        // placeholder text, until DrawLayers gives them a place and a label.
        auto* button = new wxToggleButton(this, wxID_ANY, "n/a", wxPoint(10, 10), wxSize(90, 30));
        button->Hide();
        button->Bind(wxEVT_TOGGLEBUTTON, [this, i](wxCommandEvent&) {
            if (SceneLayerSource* layers = manager_ ? manager_->GetLayerSource() : nullptr)
                layers->ToggleLayer(i);
        });
        layerButtons_[static_cast<size_t>(i)] = button;
    }
    spinTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { SpinStep(); });
    // One timer serves two waits for the photo's lock: a resize that could not be done, and a
    // drawing that DrawNow put off. While the resize still fails the timer starts again; after
    // that a repaint does the rest.
    retryTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (resizePending_ && !photo_->OnSize()) {
            retryTimer_.StartOnce(20);
            return;
        }
        resizePending_ = false;
        Refresh(false);
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { OnStopInput(event); });
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN})
        Bind(type, [this](wxMouseEvent& event) { OnStopInput(event); });
}

SceneViewport& SceneView::GetViewport()
{
    return *viewport_;
}

SceneCamera* SceneView::GetCamera()
{
    return &viewport_->GetCamera();
}

wxEvtHandler* SceneView::GetViewportHandler()
{
    return viewport_.get();
}

void SceneView::DetachDocument()
{
    // The tree belongs to the document.
    viewport_->SetTreeModel(nullptr);
    docView_ = nullptr;
}

// The order matters. The timers stop so that no callback meets a half-destroyed view, and the
// pushed handlers come off because a window must not be destroyed with them in place. The scene
// leaves the manager before its members go, so no event is sent to it any more.
SceneView::~SceneView()
{
    spinTimer_.Stop();
    retryTimer_.Stop();
    // The viewport is owned by viewport_ and must not be deleted by the pop, while the controller
    // has no other owner. The controller goes first of the two, as it was given the viewport's
    // address.
    PopEventHandler(false);  // the viewport
    PopEventHandler(true);   // the controller
    if (manager_)
        manager_->RemoveScene(this);
    viewport_->SetHasWindow(false);
    // Dropping the document's last face may delete the document and its
    // tree: the viewport lets the tree go first.
    if (SceneDocView* docView = docView_) {
        DetachDocument();
        // With canvas_ cleared, the document view's destructor does not call back into this
        // window.
        docView->canvas_ = nullptr;
        delete docView;
    }
    if (hdrPanel_) {
        hdrPanel_->OnEvent(8, 0);
        hdrPanel_->Release();
        hdrPanel_ = nullptr;
    }
    // The photo display refers to the viewport, so it is destroyed before it.
    photo_.reset();
    viewport_.reset();
    if (setter_)
        setter_->Release();
}

SceneView::HdrPanelMakerFn& SceneView::HdrPanelMaker()
{
    static HdrPanelMakerFn maker;
    return maker;
}

// Answers the former maker, so a caller can put it back later.
SceneView::HdrPanelMakerFn SceneView::SetHdrPanelMaker(HdrPanelMakerFn maker)
{
    HdrPanelMakerFn previous = std::move(HdrPanelMaker());
    HdrPanelMaker() = std::move(maker);
    return previous;
}

bool SceneView::IsHdrPanelShown() const { return hdrPanel_ && hdrPanel_->GetWnd() && hdrPanel_->GetWnd()->IsShown(); }

// The panel is hidden, not destroyed, so showing it again does not need the maker. The repaint is
// needed because the view's own picture comes to light again.
void SceneView::HidePanel()
{
    if (!IsHdrPanelShown())
        return;
    hdrPanel_->GetWnd()->Hide();
    hdrPanel_->OnEvent(3, 0);
    liveRenderPanel_ = false;
    Refresh(false);
}

bool SceneView::LayPanelOver()
{
    wxWindow* window = hdrPanel_ ? hdrPanel_->GetWnd() : nullptr;
    if (!window)
        return false;
    // A new panel's window is shown from its creation: it is set up as one
    // shown again.
    if (panelJustMade_ || !window->IsShown()) {
        panelJustMade_ = false;
        // The panel is a window laid over the whole client area. It gets the current size here
        // because OnSize passes size changes on to it only while it is shown.
        window->SetSize(GetClientSize());
        window->Show();
        hdrPanel_->OnEvent(2, 0);
        // The panel starts on a lighting of its own: it takes the scene's.
        const unsigned lighting = unsigned(viewport_->GetCamera().lightingType);
        // The panel gets the address of a local variable, so it has to read the value during the
        // call. A lighting type of 0 is not sent.
        if (lighting >= 1)
            hdrPanel_->OnEvent(1026, reinterpret_cast<intptr_t>(&lighting));
    }
    window->Refresh(true);
    return true;
}

// A missing panel is requested from the maker on each call with show set. This path leaves
// liveRenderPanel_ alone, so a panel opened in this way alone is not taken down by DrawNow when
// the render mode changes. False means there is no panel window to show.
bool SceneView::ShowHdrPanel(bool show)
{
    if (!show) {
        HidePanel();
        return true;
    }
    if (!hdrPanel_ && HdrPanelMaker()) {
        hdrPanel_ = HdrPanelMaker()(this, manager_);
        panelJustMade_ = hdrPanel_ != nullptr;
    }
    return LayPanelOver();
}

bool SceneView::HasRenderPanel()
{
    if (!hdrPanel_ && panelToMake_) {
        // The flag is cleared before the maker runs, so a maker that gives no panel is asked once
        // and not on every paint.
        panelToMake_ = false;
        if (HdrPanelMaker()) {
            hdrPanel_ = HdrPanelMaker()(this, manager_);
            panelJustMade_ = hdrPanel_ != nullptr;
        }
    }
    return hdrPanel_ && hdrPanel_->GetWnd();
}

bool SceneView::ShowRenderPanel()
{
    if (!HasRenderPanel() || !LayPanelOver())
        return false;
    // Marks the panel as belonging to the live render, which lets DrawNow hide it as soon as the
    // view shows something else.
    liveRenderPanel_ = true;
    return true;
}

// GL calls are valid only after this answers true; each drawing path checks it and gives up
// otherwise.
bool SceneView::MakeCurrent()
{
    // A window that is not on the screen has no drawable yet (its X window
    // is made when the window manager maps it): the toolkit asserts.
    return context_ && IsShownOnScreen() && SetCurrent(*context_);
}

// Runs once per view: an existing setter or a camera mode other than 1 ends it at once. While the
// window is not on the screen it just leaves setupPending_ set, and OnPaint calls it again.
void SceneView::SetupOpenGL()
{
    if (setter_ || viewport_->GetCamera().mode != 1)
        return;
    // Set up on the first paint once the window is on the screen.
    setupPending_ = !IsShownOnScreen();
    if (setupPending_)
        return;
    SceneCamera& camera = viewport_->GetCamera();
    setter_ = MakeSetter(this, &context_, camera.stereo);
    // When the wanted stereo mode cannot be had, the view falls back to mode 0 and writes that
    // back to the stored setting. A setter that exists but refused the mode is kept; a new one is
    // made only if there is none.
    if (!setter_ || !setter_->SetMode(camera.stereo)) {
        if (stereo_.set)
            stereo_.set(0);
        camera.stereo = 0;
        if (!setter_)
            setter_ = MakeSetter(this, &context_, 0);
    }
    // After a complete failure both pointers are null, which DrawNow reads as no GL. OnPaint does
    // not try again, because setupPending_ was cleared above, so the message does not come up on
    // every paint.
    if (!setter_ || !MakeCurrent()) {
        if (setter_)
            setter_->Release();
        setter_ = nullptr;
        context_ = nullptr;
        ShowPlainMessageBox(GL_FAILED, "Vitrel", MB_OK);
        return;
    }
    setter_->SetMode(camera.stereo);
    setter_->SetTextureUsage(false);
    ReserveTraceListNames();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // This blending adds the new colour, weighted by its alpha, to what is already there, so
    // overlapping transparent faces grow brighter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light's position by the modelview matrix in force when it is set. With the
    // identity the lights stay fixed to the viewer and do not turn with the model.
    glLoadIdentity();
    for (int i = 0; i < 5; ++i) {
        glLightfv(GL_LIGHT0 + i, GL_POSITION, LIGHTS[i].position);
        glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, LIGHTS[i].diffuse);
        glEnable(GL_LIGHT0 + i);
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    const wxSize size = GetClientSize();
    // Size events that came before the context existed changed nothing in GL, so the viewport and
    // projection are set now.
    ApplySize(size.x, size.y);
}

int SceneView::GetViewParameter(int index) const { return viewport_->GetCamera().GetRenderMode(index); }

void SceneView::SetViewParameter(int index, int value) { viewport_->GetCamera().SetRenderMode(index, value); }

// Option 3 is read back after it is set, because the camera may not take the value; then the
// answer is false and nothing is redrawn. Options other than 1 and 3 are refused.
bool SceneView::SetOption(int option, int value)
{
    if (option == 1) {
        photo_->SetModelOver(value != 0);
    } else if (option == 3) {
        SetViewParameter(option, value);
        if (GetViewParameter(option) != value)
            return false;
    } else {
        return false;
    }
    // Cached photo pictures were made with the old option, so they are dropped before the repaint
    // is requested.
    InvalidatePhotoCache(0);
    NeedRefresh(0);
    Refresh(false);
    return true;
}

// The shorter side of the window spans -1 to 1 and the longer one more, so the model is not
// distorted: 800 by 400 gives x from -2 to 2 and y from -1 to 1. Sizes below 1 are refused, as
// they would divide by zero. The modelview matrix is left selected, which the drawing code counts
// on.
void SceneView::ApplySize(int width, int height)
{
    if (width < 1 || height < 1 || viewport_->GetCamera().mode != 1 || !MakeCurrent())
        return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double w = width, h = height;
    if (height >= width)
        glOrtho(-1, 1, -h / w, h / w, -100, 100);
    else
        glOrtho(-w / h, w / h, -1, 1, -100, 100);
    glMatrixMode(GL_MODELVIEW);
}

// Repeats the projection of ApplySize for window pixels, whose y runs downward, so the two must
// change together. In a window of 800 by 400, s is 200 and the view point (0.5, 0.5) lands at
// (500, 100).
bool SceneView::ProjectToWindow(const DEVORU& point, int* x, int* y) const
{
    const DEVORU q = viewport_->GetCamera().GetSimilarity()(point);
    const wxSize size = GetClientSize();
    const double s = std::min(size.x, size.y) / 2.0;
    *x = static_cast<int>(size.x / 2.0 + q.x * s);
    *y = static_cast<int>(size.y / 2.0 - q.y * s);
    return true;
}

// The large image must be exactly twice the size in both directions, with no padding between rows,
// and out must hold width * height * channels bytes. The average is rounded down: 255, 255, 0 and
// 0 add up to 510 and give 127.
void AverageBlocks2x2(const uint8_t* large, int width, int height, int channels, uint8_t* out)
{
    const size_t row = static_cast<size_t>(2 * width * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const uint8_t* top = large + static_cast<size_t>(2 * y) * row + static_cast<size_t>(2 * x * channels + c);
                const unsigned sum = top[0] + top[channels] + top[row] + top[row + static_cast<size_t>(channels)];
                out[(static_cast<size_t>(y) * width + x) * channels + c] = static_cast<uint8_t>(sum >> 2);
            }
}

// Draws the outlines and moves the matching buttons in the same pass, so the buttons follow the
// model as it turns. Layers beyond LAYER_BUTTONS get neither. Once a layer is selected the others
// are skipped, and buttons not placed in this pass are hidden at the end.
void SceneView::DrawLayers()
{
    SceneLayerSource* layers = manager_ ? manager_->GetLayerSource() : nullptr;
    std::array<bool, LAYER_BUTTONS> placed{};
    if (layers && layers->LayersShown() && layers->GetLayerCount() > 0) {
        const int selected = layers->GetSelectedLayer();
        const SIMILARITY view = viewport_->GetCamera().GetSimilarity();
        for (int i = 0; i < LAYER_BUTTONS && i < layers->GetLayerCount(); ++i) {
            const SceneLayerInfo layer = layers->GetLayer(i);
            if (!layer.shown || !layer.outline || (selected >= 0 && i != selected))
                continue;
            // Outlined in the view's frame: the section is in model space.
            glDisable(GL_BLEND);
            glDisable(GL_LIGHTING);
            if (i == selected)
                glColor3d(0.75, 0.45, 0.15);
            else
                glColor3d(0, 0.75, 0);
            for (int side = 0; side < layer.outline->sideCount; ++side) {
                const POLY_SIDE& face = layer.outline->sides[side];
                glBegin(GL_LINE_LOOP);
                glNormal3d(face.plane.normal.x, face.plane.normal.y, face.plane.normal.z);
                // The loop's last entry is left out, because GL_LINE_LOOP joins the last vertex to
                // the first by itself.
                for (int k = 0; k + 1 < SideLoopLength(face.loop); ++k) {
                    const DEVORU p = view(layer.outline->vertices[face.loop[k]]);
                    glVertex3d(p.x, p.y, p.z);
                }
                glEnd();
            }
            glEnable(GL_LIGHTING);
            int x = 0, y = 0;
            if (!ProjectToWindow(layer.anchor, &x, &y))
                continue;
            wxToggleButton* button = layerButtons_[static_cast<size_t>(i)];
            // The button measures 100 by 40 and is centred on the projected anchor, hence the
            // offsets of 50 and 20.
            button->SetSize(x - 50, y - 20, 100, 40);
            button->SetLabel(i == selected ? wxString("Unselect") : wxString::FromUTF8(layer.name));
            button->SetValue(i == selected);
            button->Show();
            placed[static_cast<size_t>(i)] = true;
        }
    }
    for (int i = 0; i < LAYER_BUTTONS; ++i)
        if (!placed[static_cast<size_t>(i)])
            layerButtons_[static_cast<size_t>(i)]->Hide();
}

// Draws one eye in a fixed order. Opaque geometry comes first while transparent faces are gathered
// in the face list, then the tools add theirs, and the gathered faces are drawn over the finished
// depth. The layer outlines come last. The pass is 1 for a plain view and the eye's number in
// stereo.
void SceneView::DrawEye(int pass)
{
    SceneCamera& camera = viewport_->GetCamera();
    // The list is filled afresh for each eye; without this the second eye would also draw the
    // first one's faces.
    camera.GetFaceList().Clear();
    glEnable(GL_NORMALIZE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    viewport_->GetContainer().Draw(this);
    CSceneContext& context = viewport_->GetSceneContext();
    context.SetKind(3);
    CSceneContext3D& context3D = context.Context3D(pass);
    const CONFORM view = camera.GetConform();
    context3D.SetConform(&view);
    context3D.SetTag(context.GetTag());
    const wxSize size = GetClientSize();
    context3D.SetViewportRect(0, 0, size.x, size.y);
    context3D.CaptureGLState();
    double modelView[16];
    // The matrix is read back from GL because in stereo it holds the eye's shift and turn from
    // DrawPass. The tools need it to line up with the scene.
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    context3D.SetModelMatrix(modelView);
    {
        CVitrel3DSceneDraw draw(&context, &camera.GetFaceList());
        if (manager_)
            manager_->CollectSceneTools3D(&draw);
        if (tools3D_)
            tools3D_(draw);
    }
    DrawTransparentFaces(camera.GetFaceList());
    glEnable(GL_LIGHTING);
    DrawLayers();
}

// Needs a setter and a current context, which both callers check. It draws into whatever
// framebuffer is bound, so Draw3DSupersampled can use it for its larger target.
void SceneView::DrawPass()
{
    SceneCamera& camera = viewport_->GetCamera();
    setter_->BeginFrame(static_cast<float>(camera.backgroundColour[0]), static_cast<float>(camera.backgroundColour[1]),
                        static_cast<float>(camera.backgroundColour[2]), false);
    glEnable(GL_LIGHTING);
    if (camera.stereo == 0) {
        setter_->SetEye(0);
        DrawEye(1);
    } else {
        // Each eye moved aside and turned by 2 degrees about the y axis.
        for (int eye = 0; eye < 2; ++eye) {
            camera.eye = eye;
            // The setter counts the eyes from 1, as 0 stands for the plain picture.
            setter_->SetEye(eye + 1);
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glLoadIdentity();
            glTranslated(eye == 0 ? -0.01 : 0.01, 0, 0);
            glRotated(eye == 0 ? 2.0 : -2.0, 0, 1, 0);
            DrawEye(eye);
            glPopMatrix();
        }
        // Back to the plain buffer, so that what is drawn after the eyes is not left in the second
        // one's.
        setter_->SetEye(0);
    }
    setter_->EndFrame(true);
}

void SceneView::DrawActiveFrame()
{
    // Two frames of RGB(50, 50, 250): the client rectangle less a pixel at
    // right and bottom, and the client rectangle grown by one pixel, which
    // leaves the left and top edges one pixel wide and the right and bottom
    // ones two.
    const wxSize size = GetClientSize();
    const int w = size.x, h = size.y;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel and y runs down from the top, so the frame can be given in window
    // coordinates.
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1);
    glColor3ub(50, 50, 250);
    auto frame = [](double left, double top, double right, double bottom) {
        // Pixel centres of the frame's border pixels.
        glBegin(GL_LINE_LOOP);
        glVertex2d(left + 0.5, top + 0.5);
        glVertex2d(right - 0.5, top + 0.5);
        glVertex2d(right - 0.5, bottom - 0.5);
        glVertex2d(left + 0.5, bottom - 0.5);
        glEnd();
    };
    // With a width of 100 the first frame's right edge lies on pixel column 98 and the second's on
    // column 99, while the second's left edge falls outside the window.
    frame(0, 0, w - 1, h - 1);
    frame(-1, -1, w, h);
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// The progress display and the active frame are drawn after the scene, so they lie on top of it
// and are part of a captured frame too.
bool SceneView::Draw3D()
{
    if (!setter_ || !MakeCurrent())
        return false;
    DrawPass();
    DrawProgressPass(manager_, viewport_->GetSceneContext(), GetClientSize().x, GetClientSize().y);
    if (active_)
        DrawActiveFrame();
    FinishFrame();
    return true;
}

// Each finished GL picture ends here. A wanted copy is read before the swap, since the contents of
// the back buffer are undefined afterwards.
void SceneView::FinishFrame()
{
    if (capture_) {
        const wxSize size = GetClientSize();
        const int w = std::max(size.x, 0), h = std::max(size.y, 0);
        std::vector<uint8_t> rows(static_cast<size_t>(3) * w * h);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        // GL's rows run bottom up.
        capture_->width = w;
        capture_->height = h;
        capture_->rgb.resize(rows.size());
        const size_t stride = static_cast<size_t>(3) * w;
        // The copy is turned to run from the top down: at a height of 480, its row 0 comes from
        // GL's row 479.
        for (int y = 0; y < h; ++y)
            std::copy_n(rows.data() + stride * (h - 1 - y), stride, capture_->rgb.data() + stride * y);
    }
    SwapBuffers();
}

// Draws the scene at twice the width and height into an offscreen buffer, averages each block of
// four pixels and puts the result in the window. False means nothing was drawn, either because GL
// is not ready or because the driver does not take the larger target.
bool SceneView::Draw3DSupersampled()
{
    const wxSize size = GetClientSize();
    const int w = size.x, h = size.y;
    if (!setter_ || w < 1 || h < 1 || !MakeCurrent())
        return false;
    GLuint frame = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &frame);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 2 * w, 2 * h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 2 * w, 2 * h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    std::vector<uint8_t> large, small;
    if (complete) {
        glViewport(0, 0, 2 * w, 2 * h);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        DrawPass();
        // Four bytes for each of four times the window's pixels: 800 by 600 needs 7680000 bytes.
        large.resize(static_cast<size_t>(4) * 4 * w * h);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, 2 * w, 2 * h, GL_RGBA, GL_UNSIGNED_BYTE, large.data());
    }
    // The window's own framebuffer, viewport and draw buffer are restored on both outcomes, before
    // the early return, so a refused target does not disturb later drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &depth);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &frame);
    glViewport(0, 0, w, h);
    glDrawBuffer(GL_BACK);
    if (!complete)
        return false;
    small.resize(static_cast<size_t>(4) * w * h);
    AverageBlocks2x2(large.data(), w, h, 4, small.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Drawn pixels pass the depth test like any geometry and could be rejected by old depth values
    // in the window's buffer.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // Both the pixels read back and the pixels drawn run from the bottom up, so no row is turned
    // here.
    glWindowPos2i(0, 0);
    glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, small.data());
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    // Added after the averaging, at the window's own size; the active frame's thin lines would
    // otherwise be blended with their neighbours.
    DrawProgressPass(manager_, viewport_->GetSceneContext(), w, h);
    if (active_)
        DrawActiveFrame();
    FinishFrame();
    return true;
}

void SceneView::OnPaint(wxPaintEvent&)
{
    // The paint context must exist even when nothing is drawn, because it tells the toolkit that
    // the area has been dealt with; otherwise paint events would keep coming.
    wxPaintDC dc(this);
    if (setupPending_)
        SetupOpenGL();
    DrawNow();
}

bool SceneView::ReadyToDraw() const
{
    const wxSize size = GetClientSize();
    return IsShownOnScreen() && size.x > 0 && size.y > 0 && context_ != nullptr;
}

// Draws whatever the view currently shows and answers whether a picture was made. A frame, if
// given, receives the pixels of a GL drawing. False is also the answer when a panel covers the
// view or the drawing is put off, so a caller cannot take it as a failure of GL.
bool SceneView::DrawNow(Frame* frame)
{
    const wxSize size = GetClientSize();
    if (suspended_)
        return false;
    // The lock is only tried, so the GUI thread does not freeze while images are being filled. The
    // mutex is recursive, which lets DrawPhoto take it again.
    std::unique_lock<std::recursive_mutex> hold(photo_->GetLock(), std::try_to_lock);
    if (!hold.owns_lock()) {
        // Held by a thread filling images: draw once it is done.
        if (!retryTimer_.IsRunning())
            retryTimer_.StartOnce(20);
        return false;
    }
    if (size.x < 1 || size.y < 1)
        return false;
    SceneCamera& camera = viewport_->GetCamera();
    // The live render's panel goes when the view shows anything else.
    const bool live = camera.GetRenderMode(1) == 7 && camera.mode == 1 && !photo_->HasImageBitmap();
    if (liveRenderPanel_ && !live)
        HidePanel();
    // The panel covers the view and draws itself.
    if (IsHdrPanelShown() || (live && ShowRenderPanel()))
        return false;
    // The clarity report comes first, then a photo, then the 3D scene.
    if (setter_ && context_ && camera.GetRenderMode(1) == 6) {
        // FinishFrame fills capture_ when it is set. Each branch clears it after its drawing, so a
        // later paint does not write into a frame the caller may have discarded.
        capture_ = frame;
        const bool drawn = DrawClarityReport();
        capture_ = nullptr;
        return drawn;
    }
    // A photo is drawn also without GL (through a device context).
    if (photo_->HasImageBitmap()) {
        capture_ = frame;
        const bool drawn = DrawPhoto();
        capture_ = nullptr;
        return drawn;
    }
    if (!setter_ || !context_)
        return false;
    if (camera.mode != 1)
        return false;
    capture_ = frame;
    // The body inclusion images are seen through, for this drawing.
    std::shared_ptr<const POLYHEDRON> body;
    if (RefractionBodyMaker()) {
        double index = 0;
        // The camera gets a bare pointer, and the shared pointer keeps the body alive for as long
        // as the drawing runs. The camera's fields are reset below before the body goes.
        body = RefractionBodyMaker()(camera.GetRenderMode(3), &index);
        camera.SetRefractionBody(body.get(), index);
    }
    // The live render without its panel: the 3D scene, supersampled at
    // full quality. Eyes interlaced by rows are drawn directly: averaging
    // would mix their rows, and the double-size target has no stencil.
    const bool interlaced = setter_->IsMode(2) || setter_->IsMode(3);
    bool drawn = camera.GetRenderMode(1) == 7 && camera.renderQuality >= 2 && !interlaced ? Draw3DSupersampled()
                                                                                          : Draw3D();
    camera.diamondPolyhedron = nullptr;
    camera.refractiveIndex = 1.0;
    capture_ = nullptr;
    // A drawable that gave back no pixel, not even the background, drew
    // nothing: that is no picture of the scene.
    const double* bg = camera.backgroundColour;
    // The threshold is half a colour step: a darker background rounds to 0 in all channels, and
    // then a wholly black picture proves nothing and is accepted.
    if (drawn && frame && !frame->rgb.empty() && (bg[0] > 0.5 / 255 || bg[1] > 0.5 / 255 || bg[2] > 0.5 / 255) &&
        std::all_of(frame->rgb.begin(), frame->rgb.end(), [](uint8_t c) { return c == 0; }))
        drawn = false;
    return drawn;
}

// The page is painted in memory with the toolkit's drawing functions and then copied to the window
// as GL pixels.
bool SceneView::DrawClarityReport()
{
    const wxSize size = GetClientSize();
    if (!MakeCurrent())
        return false;
    wxBitmap page(size.x, size.y, 24);
    {
        // The inner scope ends the memory context, which has to let go of the bitmap before it can
        // be converted.
        wxMemoryDC memory(page);
        memory.SetFont(GetFont());
        ::DrawClarityReport(memory, size.x, size.y, GetClarityReportPage());
    }
    // Through the view's own context: rows bottom up.
    const wxImage image = page.ConvertToImage();
    const int w = image.GetWidth(), h = image.GetHeight();
    std::vector<unsigned char> rows(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        std::copy_n(image.GetData() + static_cast<size_t>(y) * w * 3, static_cast<size_t>(w) * 3,
                    rows.data() + static_cast<size_t>(h - 1 - y) * w * 3);
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, w, h);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glWindowPos2i(0, 0);
    glDrawPixels(w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    glPopAttrib();
    FinishFrame();
    return true;
}

void SceneView::SetRefractionBodyMaker(RefractionBodyMakerFn maker) { RefractionBodyMaker() = std::move(maker); }

// While no maker is set, DrawNow leaves the camera without a refraction body.
SceneView::RefractionBodyMakerFn& SceneView::RefractionBodyMaker()
{
    static RefractionBodyMakerFn maker;
    return maker;
}

void SceneView::OnEvent(int code, intptr_t parameter)
{
    // The finished report is worth a repaint only in render mode 6, the mode that displays it.
    if (code == HOST_EVENT_CLARITY_DONE && viewport_->GetCamera().GetRenderMode(1) == 6)
        Refresh(false);
    if (!hdrPanel_)
        return;
    // The model's events reach the HDR panel; a changed model reloads it,
    // and the host's busy state holds its pictures.
    for (const int passed : {257, 769, 771, 1025, 1026, 1028, 1281})
        if (code == passed)
            hdrPanel_->OnEvent(code, parameter);
    // These host codes are not handed on as they are; the panel gets codes of its own in their
    // place.
    if (code == 5)
        hdrPanel_->OnEvent(1281, 0);
    if (code == 0x10007)
        hdrPanel_->OnEvent(0x8000, 0);
    if (code == 0x10008) {
        hdrPanel_->OnEvent(1281, 0);
        hdrPanel_->OnEvent(0x8001, 0);
    }
}

void SceneView::UpdateScrollBars()
{
    // Bars only for a photo larger than the window; the thumb is the
    // window, the range the scroll size.
    const bool photo = photo_->GetImage() && photo_->HasImageBitmap();
    const std::array<int, 2> total = photo_->GetScrollSize();
    const std::array<int, 2> position = photo_->GetScrollPosition();
    // Whether a bar is needed is judged on the window without bars (or
    // the bars would keep themselves); a bar takes room from the other way.
    const wxSize full = GetSize();
    const int room[2] = {full.x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
                         full.y - wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this)};
    bool need[2] = {photo && total[0] > full.x, photo && total[1] > full.y};
    // A bar in one direction can make the other necessary. With a window of 800 by 600, bars 15
    // wide and a photo of 790 by 610, the vertical bar leaves 785 across, so the horizontal one is
    // needed as well.
    if (need[0] && !need[1])
        need[1] = photo && total[1] > room[1];
    if (need[1] && !need[0])
        need[0] = photo && total[0] > room[0];
    const wxSize client = GetClientSize();
    const int sizes[2] = {client.x, client.y};
    const int orients[2] = {wxHORIZONTAL, wxVERTICAL};
    for (int k = 0; k < 2; ++k) {
        if (need[k])
            SetScrollbar(orients[k], position[k], sizes[k], total[k]);
        else
            SetScrollbar(orients[k], 0, 0, 0);
    }
    // This is the client size from before the bars were set. If they changed it, DrawPhoto sees
    // the difference and has the photo follow.
    barsClient_ = client;
}

// A total of 1000 gives a page of 100 and a line of 10. Small totals still move by at least 1: a
// total of 50 gives 5 and 1.
int SceneView::ScrollStep(int total, bool page)
{
    // A page is a tenth of the scroll size, a line a tenth of a page.
    const int pageStep = std::max(1, total / 10);
    return page ? pageStep : std::max(1, pageStep / 10);
}

void SceneView::OnScroll(wxScrollWinEvent& event)
{
    if (!photo_->GetImage())
        return;
    const int k = event.GetOrientation() == wxHORIZONTAL ? 0 : 1;
    const std::array<int, 2> total = photo_->GetScrollSize();
    std::array<int, 2> position = photo_->GetScrollPosition();
    const wxEventType type = event.GetEventType();
    // A reference into the pair, so the other direction keeps its position. The value may go below
    // 0 or past the end here, for example at the last line.
    int& at = position[static_cast<size_t>(k)];
    if (type == wxEVT_SCROLLWIN_TOP)
        at = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        at = total[k];
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        at -= ScrollStep(total[k], false);
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        at += ScrollStep(total[k], false);
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        at -= ScrollStep(total[k], true);
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        at += ScrollStep(total[k], true);
    else
        at = event.GetPosition();
    // Kept within the scroll size; the bars follow.
    photo_->SetScrollPosition(position[0], position[1]);
}

void SceneView::OnSize(wxSizeEvent& event)
{
    // Skipping the event lets the toolkit do its own work for the new size as well.
    event.Skip();
    const wxSize size = event.GetSize();
    ApplySize(size.x, size.y);
    // Held by a thread filling images: the photo follows once it is done.
    if (!photo_->OnSize()) {
        // The retry timer repeats the photo's resize until the lock is free and then repaints.
        resizePending_ = true;
        if (!retryTimer_.IsRunning())
            retryTimer_.StartOnce(20);
    }
    if (IsHdrPanelShown())
        hdrPanel_->GetWnd()->SetSize(GetClientSize());
}

// Works with or without GL; the progress display and the active frame are drawn in the GL case
// alone. The layer buttons belong to the 3D scene and are hidden while a photo is shown.
bool SceneView::DrawPhoto()
{
    std::lock_guard<std::recursive_mutex> hold(photo_->GetLock());
    // The bars coming or going change the client area without a size
    // event: the scroll sizes follow it here.
    if (GetClientSize() != barsClient_)
        photo_->OnSize();
    const wxSize size = GetClientSize();
    if (size.x < 1 || size.y < 1 || !photo_->HasImageBitmap())
        return false;
    bool drawn = false;
    if (setter_ && MakeCurrent()) {
        setter_->BeginFrame(0, 0, 0, false);
        drawn = photo_->Draw();
        // The photo may have left an eye's buffer selected, so the plain one is chosen again for
        // what follows.
        setter_->SetEye(0);
        DrawProgressPass(manager_, viewport_->GetSceneContext(), size.x, size.y);
        if (active_)
            DrawActiveFrame();
        setter_->EndFrame(true);
        FinishFrame();
    } else {
        drawn = photo_->Draw();
    }
    for (wxToggleButton* button : layerButtons_)
        button->Hide();
    return drawn;
}

namespace {

// An id of 0 stands for a separator and has no text.
struct MenuEntry {
    int id;
    const char* text;
};

// The lighting presets in menu order: the first five, a separator, the others.
const MenuEntry kLightingEntries[] = {
    {33040, "Office"}, {33042, "Disco"}, {33041, "IdealScope (special)"}, {33047, "HDR Disco II"},
    {33050, "HDR Default"}, {0, nullptr}, {33043, "ASET 30 Black (special)"}, {33044, "Hearts and Arrows (special)"},
    {33045, "Ruel Danvers + White (special)"}, {33048, "DarkField (special)"}, {33049, "Office / No dispersion"}};

void FillLightingMenu(CommandMenu& lighting)
{
    for (const MenuEntry& entry : kLightingEntries) {
        if (entry.id)
            lighting.AppendCommand(entry.id, entry.text, wxITEM_CHECK);
        else
            lighting.AppendSeparator();
    }
}

void FillDiamondViewMenu(CommandMenu& views)
{
    static const MenuEntry VIEWS[] = {{33146, "Top view (crown)"},
                                      {33147, "Bottom view (pavilion)"},
                                      {33148, "Side view, table up"},
                                      {33149, "Side view, table down"}};
    for (const MenuEntry& entry : VIEWS)
        views.AppendCommand(entry.id, entry.text);
}

}  // namespace

const char* LightingMenuText(int command)
{
    // The test of the id keeps the separator from matching a command of 0. The text is a literal,
    // so the caller may keep the pointer.
    for (const MenuEntry& entry : kLightingEntries)
        if (entry.id && entry.id == command)
            return entry.text;
    return nullptr;
}

// The caller owns the menu, as with the other functions here that make one; TrackContextMenu takes
// over the one it is given.
CommandMenu* MakeLightingMenu()
{
    auto* lighting = new CommandMenu();
    FillLightingMenu(*lighting);
    return lighting;
}

CommandMenu* MakeDiamondViewMenu()
{
    auto* views = new CommandMenu();
    FillDiamondViewMenu(*views);
    return views;
}

CommandMenu* MakeSceneContextMenu()
{
    auto* menu = new CommandMenu();
    FillLightingMenu(*menu->AppendCommandSubMenu("Lighting"));
    FillDiamondViewMenu(*menu->AppendCommandSubMenu("Diamond View"));
    return menu;
}

CommandMenu* MakeSceneViewMenu()
{
    auto* menu = new CommandMenu();
    menu->AppendCommand(SceneView::CMD_ZOOM_IN, "Zoom In");
    menu->AppendCommand(SceneView::CMD_ZOOM_OUT, "Zoom Out");
    menu->AppendSeparator();
    FillDiamondViewMenu(*menu->AppendCommandSubMenu("Diamond View"));
    menu->AppendSeparator();
    menu->AppendCommand(SceneFrame2::CMD_RENDER_SETTINGS, "Render mode...");
    menu->AppendCommand(SceneFrame2::CMD_COLOR_AND_LIGHT, "Colour and light...");
    return menu;
}

// Takes ownership of the menu and deletes it on return, so the caller must not use it afterwards.
// Without an application or a main window, the commands go to this view alone.
void SceneView::TrackContextMenu(CommandMenu* menu, const wxPoint& point)
{
    // The commands go to this view first (its viewport and controller,
    // then up through its frame), then to the main window.
    std::unique_ptr<CommandMenu> owned(menu);
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    TrackCommandMenu(this, *menu, point, [this, main](wxEvent& event) {
        return GetEventHandler()->ProcessEvent(event) || (main && main->GetEventHandler()->ProcessEvent(event));
    });
}

// The message comes from the panel that covers the view and gets the mouse in its place. A click
// makes this the active scene. The context menu opens at (10, 10) when no record with a point
// comes along.
void SceneView::OnMessage1034(wxCommandEvent& event)
{
    if (event.GetInt() == kPanelClicked && manager_) {
        manager_->SetActiveScene(this);
    } else if (event.GetInt() == kPanelContextMenu) {
        wxPoint point(10, 10);
        // The panel gives the point on the screen.
        if (const auto* record = static_cast<const VitrelPanelMenuRecord*>(event.GetClientData()))
            point = ScreenToClient(wxPoint(record->x, record->y));
        TrackContextMenu(MakeSceneContextMenu(), point);
    }
}

// The first that can zoom does so: the panel in render mode 7, then the photo, then the camera.
// Cached photo pictures are dropped in each case.
void SceneView::Zoom(bool in)
{
    photo_->InvalidatePhotoCache(0);
    // The live render's panel zooms its own picture.
    if (hdrPanel_ && viewport_->GetCamera().GetRenderMode(1) == 7) {
        const unsigned out = in ? 0 : 1;
        // The value is passed by the address of a local variable, so the panel has to read it
        // during the call.
        hdrPanel_->OnEvent(1027, reinterpret_cast<intptr_t>(&out));
        return;
    }
    if (photo_->Zoom(in))
        return;
    // Two steps in double the scale, and a step out undoes a step in. The camera is changed
    // directly and not through the manager, so linked scenes keep their scale.
    const double factor = in ? std::sqrt(2.0) : 1.0 / std::sqrt(2.0);
    viewport_->GetCamera().ApplyConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), factor));
    Refresh(true);
}

void SceneView::OnZoom(wxCommandEvent& event)
{
    Zoom(event.GetId() == CMD_ZOOM_IN);
}

void SceneView::StartSpinTest()
{
    spinTurns_ = 0;
    spinTimer_.Start(10);
}

void SceneView::StopSpinTest()
{
    spinTimer_.Stop();
}

// One step of the test, run by the timer every 10 milliseconds. Steps are counted even without a
// manager, so the test ends by itself after SPIN_TEST_TURNS.
void SceneView::SpinStep()
{
    if (spinTurns_ >= SPIN_TEST_TURNS) {
        StopSpinTest();
        return;
    }
    ++spinTurns_;
    // Integer division gives whole numbers from 0 to 4, since 999 / 200 is 4. Each angle is
    // therefore between 0 and 0.08 and never negative, so the model keeps turning the same way.
    const int a = (std::rand() % 1000) / 200;
    const int b = (std::rand() % 1000) / 200;
    const SPIN turn = SPIN(DEVORU(1, 0, 0), b * 0.02) * SPIN(DEVORU(0, 1, 0), a * 0.02);
    const CONFORM motion(turn, DEVORU(0, 0, 0), 1.0);
    if (!manager_)
        return;
    MessageMoveObjectByMouse move(this, &motion);
    // The turn takes the same path as a mouse drag, so it moves the current item when objects move
    // and turns the linked scenes otherwise. The message is on the stack and must not be kept.
    manager_->OnUpdate(nullptr, &move);
    // The motion itself refreshes only the scenes it turned, so all of them are asked to redraw
    // here.
    manager_->RefreshScenes(0);
}

void SceneView::OnStopInput(wxEvent& event)
{
    StopSpinTest();
    // The key or click that stops the test still does its usual work.
    event.Skip();
}

// Called by the manager as the active scene changes. Activating the document view makes its
// document the current one for the toolkit; nothing is undone there on leaving. The repaint adds
// or removes the active frame.
void SceneView::SetActive(bool active)
{
    active_ = active;
    if (active && docView_)
        docView_->Activate(true);
    Refresh(true);
}

// The request goes through the viewport's message handling, like refresh messages from elsewhere,
// and the viewport invalidates the window when it sees fit.
void SceneView::NeedRefresh(int parameter)
{
    MessageSceneNeedRefresh refresh(parameter);
    viewport_->OnUpdate(nullptr, &refresh);
}
