/*
 * Drives a panel that lists the photos of the model's active set and shows them in the workspace's
 * viewports, by click, by single steps or as a timed movie. Step is the centre: it selects a row,
 * draws that photo, makes it the model's current one and may then move the camera, and the
 * buttons, the movie timer and the scene drag all come through it. Row i of the list must stand
 * for photo i of the set, so whatever changes the set refills the list afterwards. Changes made
 * elsewhere arrive as event codes, and a flag keeps the panel from answering the one its own step
 * causes. The rest hooks the inclusion overlay into the thumbnails and wraps the dialog in a
 * docking bar.
 */
#include "viewer/photo/PhotoPanel.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/PhotoAutomation.h"
#include "viewer/automation/VitrelModelFace.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/PhotoListView.h"
#include "viewer/photo/PhotoPaths.h"
#include "viewer/scene/PhotoOutlines.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneController.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/dialogs/FoldersDialog.h"

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/graphics.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Minus ninety degrees in radians, used for both turns in CameraForPhoto.
constexpr double QUARTER_TURN = -1.57079635;

// A reference held while a borrowed photo is in use.
class HeldPhoto {
public:
    // A null photo is accepted: nothing is counted, and the holder tests false.
    explicit HeldPhoto(IPhotoItem* photo) : photo_(photo)
    {
        if (photo_)
            photo_->AddRef();
    }
    ~HeldPhoto()
    {
        if (photo_)
            photo_->Release();
    }
    // A copy would release the same reference a second time, so copying is ruled out.
    HeldPhoto(const HeldPhoto&) = delete;
    HeldPhoto& operator=(const HeldPhoto&) = delete;
    IPhotoItem* get() const { return photo_; }
    IPhotoItem* operator->() const { return photo_; }
    explicit operator bool() const { return photo_ != nullptr; }

private:
    IPhotoItem* photo_;
};

// Bitmap 338: a 16-pixel picture frame, white as the mask colour.
wxBitmap PhotoIcon()
{
    wxBitmap bitmap(16, 16);
    {
        // The inner block ends the DC before the mask is made: a bitmap must not be used for that
        // while it is still selected into a DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(90, 140, 200)));
        dc.DrawRectangle(1, 3, 14, 10);
        dc.SetBrush(wxBrush(wxColour(60, 150, 70)));
        dc.DrawRectangle(3, 8, 10, 3);
    }
    // The bitmap takes ownership of the mask, so it is not deleted here.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

}  // namespace

int MoviePeriodMs(int framesPerSecond)
{
    // The clamp keeps the divisor from being zero and the period between 20 and 1000 ms. The
    // division drops the remainder: 10 gives 100 ms, 30 gives 33 ms, and 0 counts as 1 and gives
    // 1000 ms.
    return 1000 / std::clamp(framesPerSecond, 1, 50);
}

// Only the spin of the photo's pose enters the result; the pose's own shift is left out. The pan
// and the scale come from the camera passed in, so going from photo to photo turns the stone
// without losing the user's framing.
CONFORM CameraForPhoto(const CONFORM& position, const CONFORM& camera)
{
    const CONFORM turn(SPIN(DEVORU(1, 0, 0), QUARTER_TURN) * SPIN(DEVORU(0, 0, 1), QUARTER_TURN), DEVORU(0, 0, 0), 1.0);
    const CONFORM inverse = ~position;
    CONFORM view(turn.spin * inverse.spin, DEVORU(0, 0, 0), 1.0);
    // Brings the product of spins back to unit length, so that rounding errors do not grow when
    // each camera is derived from the one before.
    SPIN::normalized(view.spin, view.spin);
    // The shift in the old camera's own axes, then in the new ones.
    const DEVORU local = (~camera.spin)(camera.shift);
    // The old spin is undone first and the new one applied after. If both spins are equal the
    // shift comes back as it was, apart from rounding.
    view.shift = view.spin(local);
    view.scale = camera.scale;
    return view;
}

// The painter stays installed and may run when no workspace or document exists, so it asks for
// both on every drawing instead of keeping pointers.
void InstallPhotoOverlay(WorkSpace* (*workspace)())
{
    SetPhotoOverlayPainter([workspace](wxMemoryDC& dc, IVitrelModel& model, IPhotoItem& photo, const wxRect& cell) {
        WorkSpace* owner = workspace ? workspace() : nullptr;
        CVitrelDoc* document = owner ? owner->GetDocument() : nullptr;
        const int mode = owner && owner->GetLayout() ? owner->GetLayout()->GetOption3() : 0;
        // The width test also guards the division that gives the zoom below.
        if (!document || (mode != 1 && mode != 2) || photo.GetWidth() <= 0)
            return;
        // The stone's placed model, kept by the tree.
        const POLYHEDRON* stone = model.GetModelPolyhedron();
        if (!stone)
            return;
        const CONFORM inverse = ~photo.GetPosition();
        // The X axis is taken through the inverse spin into the stone's own frame, because the
        // side normals it is compared with are given in that frame.
        const DEVORU view = inverse.spin(DEVORU(1, 0, 0));
        PhotoMapping mapping;
        mapping.view = SIMILARITY(inverse);
        mapping.item = &photo;
        // Photo pixels to cell pixels, taken from the width alone: a photo 800 wide in a cell 100
        // wide gives 0.125. The offsets then put the mapping's origin at the middle of the cell.
        mapping.zoom = static_cast<double>(cell.width) / photo.GetWidth();
        mapping.offsetX = cell.x + cell.width / 2.0;
        mapping.offsetY = cell.y + cell.height / 2.0;
        // containers and kinds run in parallel, and a stroke's inclusion number indexes both. An
        // inclusion without a container therefore still gets an entry, with kind 0; leaving it out
        // would shift the numbers of those after it.
        std::vector<const C3DInclusionContainer*> containers;
        std::vector<int> kinds;
        int current = -1;
        Kavem::Inclusion* active = model.GetActiveInclusionKey();
        for (int i = 0; i < model.GetInclusionCount(); ++i) {
            Kavem::Inclusion* key = model.GetInclusionKey(static_cast<uint32_t>(i));
            CKavemVitrelInclusion* inclusion = key ? model.FindInclusion(key) : nullptr;
            const C3DInclusionContainer* container = inclusion ? inclusion->getContainer() : nullptr;
            // The size before the push is the index this inclusion is about to get.
            if (key == active)
                current = static_cast<int>(containers.size());
            containers.push_back(container);
            kinds.push_back(container ? container->GetContainerKind() : 0);
        }
        std::vector<DEVORU> normals;
        for (int side = 0; side < stone->sideCount; ++side)
            normals.push_back(stone->sides[side].plane.normal);
        const std::vector<OverlayStroke> strokes = PlanInclusionOverlay(mode, kinds, current, normals, view);
        // With nothing to draw, no graphics context is made for the cell.
        if (strokes.empty())
            return;
        std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
        if (!context)
            return;
        // Refracted outlines can reach past the photo; the clip keeps them off the neighbouring
        // thumbnails.
        context->Clip(cell.x, cell.y, cell.width, cell.height);
        const double index = model.GetBodyRefractiveIndex(0);
        for (const OverlayStroke& stroke : strokes)
            FillRefractedInclusion(context.get(), containers[static_cast<size_t>(stroke.inclusion)], mapping,
                                   stone, stroke.side, view, 0, stroke.style, index, false);
    });
}

void InstallPhotoPanelDrag(WorkSpace* (*workspace)())
{
    // Looks the panel up at each drag step, as it may be opened or closed between two drags. The
    // cast gives null when there is no such panel, and GetDialog is null once the bar has dropped
    // its dialog.
    auto panel = [workspace]() -> CPhotoPanel* {
        WorkSpace* owner = workspace ? workspace() : nullptr;
        auto* bar = owner ? dynamic_cast<CPhotoPanelToolbar*>(owner->FindPanel(PANEL_PHOTO)) : nullptr;
        return bar ? bar->GetDialog() : nullptr;
    };
    PhotoPanelDrag hooks;
    hooks.step = [panel](int entries) {
        CPhotoPanel* open = panel();
        if (!open)
            return false;
        // The answer tells only that a panel is open; a step that Step itself turns down still
        // counts as taken.
        open->Step(entries, true, false);
        return true;
    };
    hooks.reselect = [panel] {
        if (CPhotoPanel* open = panel())
            open->ReselectCurrent();
    };
    SetPhotoPanelDrag(std::move(hooks));
}

// ---- The dialog --------------------------------------------------------------------------

CPhotoPanel::CPhotoPanel(wxWindow* parent, WorkSpace* workspace)
    : wxPanel(parent, wxID_ANY), workspace_(workspace), timer_(this, ID_TIMER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The list has no sort style, so rows stay in the order FillList inserts them.
    list_ = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(200, 80), wxLC_SMALL_ICON);
    auto* images = new wxImageList(16, 16, true, 1);
    images->Add(PhotoIcon(), *wxWHITE);
    // Assign, unlike Set, hands the image list to the control, which deletes it.
    list_->AssignImageList(images, wxIMAGE_LIST_SMALL);
    sizer->Add(list_, 1, wxEXPAND | wxALL, 2);

    auto button = [this](wxSizer* row, int id, const char* text, const char* tip) {
        auto* made = new wxButton(this, id, text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        made->SetToolTip(tip);
        row->Add(made, 0, wxALL, 1);
        return made;
    };
    auto box = [this](wxSizer* row, int id, const char* text, const char* tip, bool checked) {
        auto* made = new wxCheckBox(this, id, text);
        made->SetValue(checked);
        made->SetToolTip(tip);
        row->Add(made, 0, wxALL, 1);
        return made;
    };
    auto* files = new wxWrapSizer(wxHORIZONTAL);
    button(files, ID_LOAD_SET, "Load Set...", "Load folders of photos as photo sets");
    button(files, ID_ADD, "Add photos...", "Add photo files to the current set");
    button(files, ID_REMOVE, "Remove", "Remove the selected photos from the set");
    wxButton* exportButton = button(files, ID_EXPORT, "Export photo...", "");
    exportButton->Hide();
    exportButton->Disable();
    sizer->Add(files, 0, wxEXPAND);

    auto* view = new wxWrapSizer(wxHORIZONTAL);
    button(view, ID_SHOW_HIDE, "Show/Hide", "Hide the photo of the active viewport or show the selected one");
    button(view, ID_MOVE_MODEL, "Move model", "Move the model to the selected photo's position");
    modelOver_ = box(view, ID_MODEL_OVER, "Model over photo", "Draw the model over the photo", false);
    inclusions_ = box(view, ID_INCLUSIONS, "Inclusions", "Show the inclusions over the photo", false);
    sizer->Add(view, 0, wxEXPAND);

    auto* movie = new wxWrapSizer(wxHORIZONTAL);
    play_ = button(movie, ID_PLAY, ">>", "Play the set as a movie");
    button(movie, ID_STOP, "[  ]", "Stop the movie");
    button(movie, ID_PREVIOUS, "<", "Previous photo");
    button(movie, ID_NEXT, ">", "Next photo");
    repeat_ = box(movie, ID_REPEAT, "Repeat", "Play the movie in a loop", true);
    wxCheckBox* turn = box(movie, ID_TURN, "360\u00b0", "", false);
    turn->Disable();
    stepMoves_ = box(movie, ID_STEP_MOVES, "move model", "Move the model with every step", true);
    sizer->Add(movie, 0, wxEXPAND);

    auto* speed = new wxBoxSizer(wxHORIZONTAL);
    // The range is the one MoviePeriodMs accepts. The start value 10 must agree with the label's
    // first text below, which is not written again until the slider moves.
    speed_ = new wxSlider(this, ID_SPEED, 10, 1, 50);
    speed_->SetToolTip("Frames per second of the movie");
    speed->Add(speed_, 1, wxEXPAND);
    speedLabel_ = new wxStaticText(this, ID_SPEED_LABEL, "10");
    speed->Add(speedLabel_, 0, wxALL, 2);
    auto* stereoLabel = new wxStaticText(this, ID_STEREO_LABEL, "stereo dist:");
    // The field is hidden but still in use: ShowPhotoInView reads its text and writes a differing
    // number into the set.
    stereo_ = new wxTextCtrl(this, ID_STEREO, "-2");
    auto* d = new wxTextCtrl(this, ID_D, "");
    stereoLabel->Hide();
    stereo_->Hide();
    d->Hide();
    speed->Add(stereoLabel);
    speed->Add(stereo_);
    speed->Add(d);
    sizer->Add(speed, 0, wxEXPAND);
    SetSizer(sizer);

    // Reached by the user's own selection only, since SelectOnly turns the list's events off. The
    // number in the title is the zero-based row padded to three places, so row 4 reads "Photo
    // 4".
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        char title[32];
        std::snprintf(title, sizeof title, "Photo %3d", static_cast<int>(event.GetIndex()));
        ShowPhotoInView(static_cast<int>(event.GetIndex()), ActiveScene(), title);
    });
    // A double click or Enter shows the photo alone: unlike the selection handler it passes no
    // title and no stereo partner.
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        Scene* scene = ActiveScene();
        if (!scene || !set_)
            return;
        HeldPhoto photo(set_->GetPhoto(FirstSelected()));
        if (photo) {
            scene->SetImages(photo.get(), nullptr, nullptr, false);
            scene->NeedRefresh(0);
        }
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadSet(); }, ID_LOAD_SET);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddPhotos(); }, ID_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(true); }, ID_REMOVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHide(); }, ID_SHOW_HIDE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveModel(); }, ID_MOVE_MODEL);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { SetModelOverPhoto(event.IsChecked()); }, ID_MODEL_OVER);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { SetInclusionMode(event.IsChecked()); }, ID_INCLUSIONS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleMovie(); }, ID_PLAY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StopMovie(); }, ID_STOP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Step(-1, false, false); }, ID_PREVIOUS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Step(+1, true, false); }, ID_NEXT);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (set_)
            set_->SetRepeat(repeat_->GetValue());
    }, ID_REPEAT);
    // One drag of the slider can raise both events. SpeedChanged works from the slider's present
    // value, so a second call only repeats the first.
    speed_->Bind(wxEVT_SCROLL_THUMBRELEASE, [this](wxScrollEvent&) { SpeedChanged(); });
    speed_->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent&) { SpeedChanged(); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { MovieTick(); }, ID_TIMER);
}

// The timer is stopped first so that no tick reaches a panel being taken down. The Release gives
// back the reference from creating the manager in SetDocument.
CPhotoPanel::~CPhotoPanel()
{
    timer_.Stop();
    if (manager_)
        manager_->Release();
}

SceneManager* CPhotoPanel::Scenes() const
{
    return workspace_ ? workspace_->GetSceneManager() : nullptr;
}

// Null without a workspace, a scene manager or an active scene; callers test for it.
Scene* CPhotoPanel::ActiveScene() const
{
    SceneManager* scenes = Scenes();
    return scenes ? scenes->GetActiveScene() : nullptr;
}

// The lowest selected row, or -1 when none is selected. With several rows selected, stepping and
// moving the model go by this one.
int CPhotoPanel::FirstSelected() const
{
    return static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// Clears the whole selection, then selects index if it is a valid row; an index out of range, such
// as -1, just leaves nothing selected.
void CPhotoPanel::SelectOnly(int index, bool ensureVisible)
{
    // Selection by code shows nothing: the list's own click does.
    SetEvtHandlerEnabled(false);
    // With events on, each selection made here would draw into the active viewport, even while a
    // movie plays in another one. Both handlers are switched on again without condition at the
    // end, so no return may be added in between.
    list_->SetEvtHandlerEnabled(false);
    for (long i = -1; (i = list_->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
        list_->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    if (index >= 0 && index < list_->GetItemCount()) {
        list_->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (ensureVisible)
            list_->EnsureVisible(index);
    }
    list_->SetEvtHandlerEnabled(true);
    SetEvtHandlerEnabled(true);
}

void CPhotoPanel::FillList()
{
    // Freezing avoids a repaint for each row. The refill also drops the selection, so callers that
    // need a selected row must set it again.
    list_->Freeze();
    list_->DeleteAllItems();
    const int count = set_ ? set_->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        HeldPhoto photo(set_->GetPhoto(i));
        // A missing photo still gets a row, with an empty name. Skipping it would break the match
        // between rows and set positions, and Step would then refuse with -3.
        const std::string name = photo ? photo->GetName() : std::string();
        const long item = list_->InsertItem(i, wxString::FromUTF8(name), 0);
        list_->SetItemData(item, i);
    }
    list_->Thaw();
}

// Null is allowed and leaves the panel with an empty list, no set and no manager.
void CPhotoPanel::SetDocument(CVitrelDoc* document)
{
    const bool sameDocument = manager_ && document == document_;
    document_ = document;
    CVitrelModel* model = document ? document->GetModel() : nullptr;
    set_ = model ? model->GetPhotoCollection(model->GetActivePhotoCollectionIndex()) : nullptr;
    // ChangeValue sets the text without raising a change event. The field must follow the set, or
    // the next ShowPhotoInView would write the old number into the new set.
    if (set_)
        stereo_->ChangeValue(wxString::Format("%d", set_->GetStereoDistance()));
    const std::string path = document ? document->GetFilename().ToStdString() : std::string();
    const size_t cut = path.find_last_of("\\/");
    // The document's folder is where the file dialogs start: "C:\gems\a.dat" gives "C:\gems", and
    // a name without a separator gives an empty string.
    folder_ = cut == std::string::npos ? std::string() : path.substr(0, cut);
    FillList();
    // The manager of the same document stays: a change of the active set
    // comes here while one of the manager's own calls is running.
    if (!sameDocument) {
        if (manager_)
            manager_->Release();
        manager_ = document ? new CVitrelPhotoManager(workspace_, document) : nullptr;
    }
    if (set_) {
        SceneManager* scenes = Scenes();
        if (scenes && scenes->GetSceneCount() > 0) {
            Scene* first = scenes->GetScene(0);
            first->SetImages(nullptr, nullptr, nullptr, false);
            // SetValue on the box below raises no event, so the scene's option is cleared here to
            // agree with the cleared box.
            first->SetOption(1, 0);
        }
        modelOver_->SetValue(false);
        repeat_->SetValue(set_->GetRepeat());
    }
}

void CPhotoPanel::OnEvent(int code)
{
    switch (code) {
    case 257: {
        // The set shown may have gone with the change: then the current one.
        CVitrelModel* model = document_ ? document_->GetModel() : nullptr;
        bool present = false;
        for (int i = 0; model && i < model->GetPhotoCollectionCount(); ++i)
            present = present || model->GetPhotoCollection(i) == set_;
        // set_ is only compared as a pointer up to this point and not followed, because the set
        // behind it may already be deleted.
        if (!present)
            set_ = model ? model->GetPhotoCollection(model->GetActivePhotoCollectionIndex()) : nullptr;
        FillList();
        break;
    }
    case 258:
        SetDocument(workspace_ ? workspace_->GetDocument() : document_);
        break;
    case 259:
        // During a step the photo has already been drawn and selected. Answering here would also
        // turn the camera, even with the "move model" box off.
        if (!stepping_)
            ShowCurrentPhoto();
        break;
    case 1281:
        if (workspace_ && workspace_->GetLayout())
            workspace_->GetLayout()->RefreshViews();
        break;
    default:
        break;
    }
}

// Draws one photo with its stereo partner. An index outside the set draws nothing, but a stereo
// distance typed before is still taken over.
void CPhotoPanel::ShowPhotoInView(int index, Scene* viewport, const char* title)
{
    if (!set_ || !viewport)
        return;
    long typed = 0;
    // Text that is not a number is ignored and the set keeps its distance.
    if (stereo_->GetValue().ToLong(&typed) && typed != set_->GetStereoDistance())
        set_->SetStereoDistance(static_cast<int>(typed));
    const int count = set_->GetCount();
    if (count <= 0 || index < 0 || index >= count)
        return;
    const int d = set_->GetStereoDistance();
    // The partner lies d photos back, wrapped round the set. With 36 photos, index 0 and d = -2 it
    // is 38 % 36 = 2. The second addition is for a d larger than the set: 10 photos, index 1, d =
    // 25 gives -14 % 10 = -4, then 6.
    const int partnerIndex = (((count + index - d) % count) + count) % count;
    HeldPhoto photo(set_->GetPhoto(index));
    HeldPhoto partner(set_->GetPhoto(partnerIndex));
    viewport->SetImages(photo.get(), title, partner.get(), false);
    viewport->NeedRefresh(0);
}

void CPhotoPanel::ShowCurrentPhoto()
{
    CVitrelModel* model = document_ ? document_->GetModel() : nullptr;
    Scene* active = ActiveScene();
    if (!model || !active)
        return;
    HeldPhoto photo(model->GetActivePhoto());
    if (!photo)
        return;
    // Setting the same photo again would pass a null partner and so replace the one
    // ShowPhotoInView gave.
    if (active->GetImage() != photo.get())
        active->SetImages(photo.get(), nullptr, nullptr, false);
    // Without a pose the photo is still shown and selected, but the cameras stay where they are.
    if (photo->HasPosition()) {
        if (SceneCamera* camera = active->GetCamera())
            camera->SetConform(CameraForPhoto(photo->GetPosition(), camera->GetConform()));
        SceneManager* scenes = Scenes();
        if (scenes && scenes->GetSceneCount() > 1)
            scenes->GetScene(1)->AlignCameraToImage(photo.get(), 1.0);
    }
    active->NeedRefresh(0);
    if (workspace_ && workspace_->GetLayout())
        workspace_->GetLayout()->RefreshViews();
    const int index = model->GetActivePhotoIndex();
    // The index is the model's, and the selection is made silently, so the photo is not drawn a
    // second time.
    SelectOnly(index, true);
}

int CPhotoPanel::Step(int offset, bool ensureVisible, bool absolute)
{
    if (!document_ || !set_)
        return -2;
    const int n = set_->GetCount();
    if (n == 0)
        return -1;
    // A list out of step with the set would select one photo and show another, so nothing is done
    // until FillList has run.
    if (list_->GetItemCount() != n)
        return -3;
    SceneManager* scenes = Scenes();
    Scene* viewport = ActiveScene();
    if (movie_ && scenes) {
        // The first step of a movie notes which scene is active and later steps stay with it, so
        // clicking into another viewport does not move the movie there. An index is kept, not a
        // pointer, and it is checked against the scene count each time because scenes may go.
        if (movieViewport_ < 0)
            for (int i = scenes->GetSceneCount() - 1; i >= 0; --i)
                if (scenes->GetScene(i) == viewport) {
                    movieViewport_ = i;
                    break;
                }
        viewport = movieViewport_ >= 0 && movieViewport_ < scenes->GetSceneCount() ? scenes->GetScene(movieViewport_)
                                                                                    : nullptr;
    }
    if (!viewport)
        return -4;
    const int selected = FirstSelected();
    // Wraps at both ends: with n = 10, row 0 and offset -1 give (10 - 1) % 10 = 9, and row 9 with
    // +1 gives 0. Without a selection the step goes to row 0 whatever the offset.
    int next = selected >= 0 ? (n + (offset + selected) % n) % n : 0;
    if (absolute)
        next = ((offset + n) % n + n) % n;
    SelectOnly(next, ensureVisible);
    ShowPhotoInView(next, viewport, nullptr);
    // The model's current photo follows, so that the thumbnail view frames
    // it; the notification that comes back is the panel's own.
    if (CVitrelModel* model = document_->GetModel(); model && model->GetActivePhotoIndex() != next) {
        // The flag covers only notifications that arrive before SetActivePhoto returns. The index
        // test above leaves the model alone when it already stands on this photo, as after a step
        // of 0.
        stepping_ = true;
        model->SetActivePhoto(next, -1);
        stepping_ = false;
    }
    // MoveModel takes its photo from the list's selection, so this has to come after SelectOnly.
    if (stepMoves_->GetValue())
        MoveModel();
    return next;
}

// Also reduces a multiple selection to its first row. No photo is drawn, as SelectOnly raises no
// events.
void CPhotoPanel::ReselectCurrent()
{
    const int selected = FirstSelected();
    if (selected >= 0)
        SelectOnly(selected, true);
}

// Aligns a camera to the first selected photo; a photo without a pose changes nothing.
void CPhotoPanel::MoveModel()
{
    const int selected = FirstSelected();
    SceneManager* scenes = Scenes();
    Scene* active = ActiveScene();
    if (selected < 0 || !set_ || !scenes || !active)
        return;
    HeldPhoto photo(set_->GetPhoto(selected));
    if (!photo || !photo->HasPosition())
        return;
    double factor = 1.0;
    Scene* target = active;
    // Scene 0 hands on its image zoom as the factor; from any other active scene it is 1. If scene
    // 0 already shows this photo and a second scene exists, the second one is aligned instead, so
    // with a zoom of 2 scene 1 gets the factor 2.
    if (scenes->GetSceneCount() > 0 && active == scenes->GetScene(0)) {
        factor = active->GetImageZoom();
        if (active->GetImage() == photo.get() && scenes->GetSceneCount() >= 2)
            target = scenes->GetScene(1);
    }
    target->AlignCameraToImage(photo.get(), factor);
    target->NeedRefresh(0);
}

int CPhotoPanel::GetMoviePeriod() const
{
    return MoviePeriodMs(speed_->GetValue());
}

void CPhotoPanel::ToggleMovie()
{
    if (movie_) {
        StopMovie();
        return;
    }
    if (!set_)
        return;
    // The first photo change comes one period after the start. Setting the viewport to -1 makes
    // that first step choose the active scene anew.
    movie_ = true;
    movieViewport_ = -1;
    timer_.Start(GetMoviePeriod());
    play_->SetLabel("||");
}

void CPhotoPanel::StopMovie()
{
    timer_.Stop();
    // Must be cleared before the Step below, which then draws the photo the movie ended on in the
    // active viewport instead of the movie's. The stop button gets here without a movie too and
    // simply shows the selected photo again.
    movie_ = false;
    movieViewport_ = -1;
    play_->SetLabel(">>");
    Step(0, true, false);
}

void CPhotoPanel::MovieTick()
{
    if (!set_) {
        timer_.Stop();
        return;
    }
    const int r = Step(+1, false, false);
    // Without repeat the movie ends on arriving at the last photo; started from the last one, it
    // wraps to 0 and plays the set through. Results below -1 end it as well, while -1, an empty
    // set, lets the timer run on.
    if ((r == set_->GetCount() - 1 && !repeat_->GetValue()) || r < -1)
        StopMovie();
}

void CPhotoPanel::SpeedChanged()
{
    speedLabel_->SetLabel(wxString::Format("%d", speed_->GetValue()));
    // Starting a running timer restarts it with the new period.
    if (movie_)
        timer_.Start(GetMoviePeriod());
}

int CPhotoPanel::AddPhotos(std::vector<std::string> paths)
{
    if (!set_)
        return 0;
    // The list of paths is the method's own copy, so sorting it does not touch the caller's.
    SortPhotoPaths(paths);
    int added = 0;
    for (const std::string& path : paths) {
        CPhotoItem* photo = CreatePhotoItem();
        if (!photo)
            continue;
        bool loaded = false;
        // Load can fail by throwing or by answering false. Both are caught per file, so one bad
        // file does not keep the others out, and both give up the new photo's reference here.
        try {
            loaded = photo->Load(path.c_str());
        } catch (const std::exception& error) {
            GemLog("photo not added (" + std::string(error.what()) + "): " + path);
            photo->Release();
            continue;
        }
        if (!loaded) {
            GemLog("photo not added (cannot be loaded): " + path);
            photo->Release();
            continue;
        }
        set_->Add(photo);
        ++added;
    }
    // When a distance was found the text field has to take it, or the next ShowPhotoInView would
    // put the old text back into the set.
    if (set_->ComputeStereoDistance(4))
        stereo_->ChangeValue(wxString::Format("%d", set_->GetStereoDistance()));
    FillList();
    folder_.clear();
    if (added > 0)
        MarkDocumentChanged();
    return added;
}

void CPhotoPanel::OnAddPhotos()
{
    wxFileDialog dialog(this, "Add photos", wxString::FromUTF8(folder_), "",
                        "All images (bmp, jpg)|*.bmp;*.jpg|Windows Bitmap images (*.bmp)|*.bmp|JPEG images (*.jpg)|*.jpg",
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    std::vector<std::string> paths;
    // Paths are passed on as UTF-8, the form in which the panel also reads its folder string.
    for (const wxString& path : chosen)
        paths.push_back(path.utf8_string());
    AddPhotos(std::move(paths));
}

void CPhotoPanel::RemoveSelected(bool confirm)
{
    if (!set_)
        return;
    if (confirm && ShowPlainMessageBox("Remove selected photos?", "Vitrel", MB_YESNO) != IDYES)
        return;
    std::vector<int> selected;
    for (long i = -1; (i = list_->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
        selected.push_back(static_cast<int>(i));
    // Sorting through the reverse iterators gives descending order: rows 1, 4, 2 become 4, 2, 1.
    // Removing from the back leaves the rows still to be removed at their numbers.
    std::sort(selected.rbegin(), selected.rend());
    SceneManager* scenes = Scenes();
    for (int index : selected) {
        list_->DeleteItem(index);
        IPhotoItem* photo = set_->GetPhoto(index);
        for (int s = 0; scenes && s < scenes->GetSceneCount(); ++s) {
            Scene* scene = scenes->GetScene(s);
            // Scenes showing the photo let go of it before RemoveAt, while the borrowed pointer
            // can still be compared.
            if (photo && scene->GetImage() == photo) {
                scene->SetImages(nullptr, nullptr, nullptr, false);
                scene->NeedRefresh(0);
            }
        }
        set_->RemoveAt(index);
    }
    // The remaining rows are rebuilt so that their item data again equals their position.
    FillList();
    if (!selected.empty())
        MarkDocumentChanged();
}

void CPhotoPanel::MarkDocumentChanged()
{
    // The photos are the document's: a changed set is saved or asked about
    // before the document goes.
    if (CVitrelDoc* document = workspace_ ? workspace_->GetDocument() : nullptr)
        document->Modify(true);
}

// With no folders given, set 0 is still emptied. The calls on the manager can lead back into
// SetDocument, and the loop relies on the same manager staying in place there.
void CPhotoPanel::LoadSets(const std::vector<std::string>& folders)
{
    if (!manager_)
        return;
    folder_.clear();
    manager_->DeleteSet(0);
    for (const std::string& folder : folders)
        manager_->ImportFolder(folder.c_str());
}

void CPhotoPanel::OnLoadSet()
{
    CFoldersDialog dialog(folder_, this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::vector<std::string> folders;
    std::string base = dialog.GetChosenFolder();
    // A separator is added only where one is needed: "/gems" and "/gems/" both give "/gems/a" for
    // the name a, and an empty base leaves the name alone.
    if (!base.empty() && base.back() != '/')
        base += '/';
    for (const std::string& name : dialog.GetSelectedNames())
        folders.push_back(base + name);
    LoadSets(folders);
}

void CPhotoPanel::ShowHide()
{
    Scene* active = ActiveScene();
    if (!active)
        return;
    // The active viewport's own image decides the direction, not the list: any photo there is
    // taken away, and only an empty viewport gets the first selected one.
    if (active->GetImage()) {
        active->SetImages(nullptr, nullptr, nullptr, false);
        active->NeedRefresh(0);
        return;
    }
    const int selected = FirstSelected();
    if (selected >= 0)
        ShowPhotoInView(selected, active, nullptr);
}

void CPhotoPanel::SetModelOverPhoto(bool on)
{
    SceneManager* scenes = Scenes();
    for (int s = 0; scenes && s < scenes->GetSceneCount(); ++s) {
        Scene* scene = scenes->GetScene(s);
        scene->SetOption(1, on ? 1 : 0);
        // The option is set in every scene, but only those with a photo need a redraw.
        if (scene->GetImage())
            scene->NeedRefresh(0);
    }
}

void CPhotoPanel::SetInclusionMode(bool on)
{
    SceneManager* scenes = Scenes();
    // The box gives the scenes option 3 as 2 or 0, never 1. The thumbnail overlay reads its mode
    // from the layout's option instead.
    for (int s = 0; scenes && s < scenes->GetSceneCount(); ++s)
        scenes->GetScene(s)->SetOption(3, on ? 2 : 0);
}

// ---- The bar and its factory ------------------------------------------------------------

CPhotoPanelToolbar::CPhotoPanelToolbar(wxAuiManager& manager, wxWindow* frame, WorkSpace* workspace)
    : bar_(new VitrelPanelBar(manager, frame, PHOTO_PANEL_BAR_ID, "Photo Collection"))
{
    // The bar is the dialog's parent window, so it has to exist first; the initializer list sees
    // to that.
    dialog_ = new CPhotoPanel(bar_, workspace);
    SetBar(bar_);
    // Once the callback has cleared the pointers, SetDocument and OnEvent pass nothing on.
    bar_->Carry(dialog_, wxSize(230, 170), DOCK_BAR_RIGHT, [this] {
        bar_ = nullptr;
        dialog_ = nullptr;
    });
}

void CPhotoPanelToolbar::SetDocument(CVitrelDoc* document)
{
    if (dialog_)
        dialog_->SetDocument(document);
}

// Only the code goes to the dialog; the event's parameter is dropped.
void CPhotoPanelToolbar::OnEvent(int code, intptr_t)
{
    if (dialog_)
        dialog_->OnEvent(code);
}

void CPhotoPanelToolbar::Close()
{
    // Cleared first so that events arriving while the bar is taken down are not passed to the
    // dialog.
    dialog_ = nullptr;
    DestroyPanelBar(bar_);
    // The object must have been made with new, as the factory does, and the caller must not use it
    // after Close.
    delete this;
}

IVitrelPanel* FPhotoPanel::Create()
{
    // Null without an application object, or when its top window is not the main frame.
    auto* frame = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!frame)
        return nullptr;
    // A null workspace is accepted: the dialog is still made, and its commands find no scenes to
    // work on.
    return new CPhotoPanelToolbar(frame->GetAuiManager(), frame, workspace_ ? workspace_() : nullptr);
}
