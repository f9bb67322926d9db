// The photo panel as a user reaches it from the View menu: its bar, the
// steps through the set, the movie, the camera turned to a photo and the
// photos added from files.

#include "GuiTestSupport.h"
#include "ProgramUnderTest.h"
#include "RichProject.h"
#include "ToolkitComplaints.h"

#include "document/FigureTypes.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/PhotoListView.h"
#include "viewer/photo/PhotoPanel.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/DocTemplate.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/VitrelPanelBase.h"
#include "viewer/shell/WorkSpace.h"

#include "CubePolyhedron.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/slider.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace photo_panel_test {

CPhotoItem* Flat(int width, int height, const char* name)
{
    CPhotoItem* photo = CreatePhotoItem();
    EXPECT_TRUE(photo->CreateRgb24(width, height));
    photo->SetName(name);
    return photo;
}

class PhotoPanelTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped())
            return;
        // The program's factory (other tests put their own under 7).
        static FPhotoPanel photos(&GetAppWorkSpace);
        if (WorkSpace::FindPanelFactory(PANEL_PHOTO) != &photos) {
            if (WorkSpace::FindPanelFactory(PANEL_PHOTO))
                WorkSpace::ClearPanelFactories();
            WorkSpace::RegisterPanelFactory(&photos, PANEL_PHOTO);
        }
        rich_project::RegisterTypes();
        RegisterInclusionType();  // the sample's inclusion
        wxDocManager::GetDocumentManager()->CloseDocuments(true);
        ASSERT_NE(app_->GetDocTemplate()->OpenDocumentFile(VT_SAMPLE_STONE), nullptr);
        ASSERT_NE(workspace_->GetDocument(), nullptr);
        RunUntil([] { return false; }, 50);
        CPhotoCollection* set = Model()->GetPhotoCollection(0);
        ASSERT_NE(set, nullptr);
        for (const char* name : {"p0", "p1", "p2"})
            set->Add(Flat(64, 48, name));
        workspace_->BroadcastEvent(257, 0);  // the sets changed
        // A posed photo turns the active camera: the tests after these
        // find the scenes as they were.
        SceneManager* scenes = workspace_->GetSceneManager();
        for (int i = 0; i < scenes->GetSceneCount(); ++i)
            if (SceneCamera* camera = scenes->GetScene(i)->GetCamera())
                cameras_.emplace_back(camera, camera->GetConform());
    }
    void TearDown() override
    {
        if (!frame_)
            return;
        if (workspace_->FindPanel(PANEL_PHOTO))
            workspace_->ClosePanel(PANEL_PHOTO);
        // Before the document closes: its scenes, cameras and all, go
        // with it.
        for (const auto& [camera, view] : cameras_)
            camera->SetConform(view);
        wxDocManager::GetDocumentManager()->CloseDocuments(true);
        RunUntil([] { return false; }, 20);
    }
    std::vector<std::pair<SceneCamera*, CONFORM>> cameras_;
    CVitrelModel* Model() const { return workspace_->GetDocument()->GetModel(); }
    // Chooses the View menu's item of a command as a user does.
    void Choose(int command)
    {
        for (wxMenuItem* item : frame_->GetMenuBar()->GetMenu(frame_->GetMenuBar()->FindMenu("View"))->GetMenuItems())
            if (frame_->CommandOfMenuItem(item->GetId()) == command || item->GetId() == command) {
                wxCommandEvent event(wxEVT_MENU, item->GetId());
                event.SetEventObject(frame_->GetMenuBar()->GetMenu(0));
                frame_->ProcessWindowEvent(event);
                return;
            }
        ADD_FAILURE() << "no item for " << command;
    }
    wxMenuItem* ItemOf(int command) const
    {
        for (wxMenuItem* item : frame_->GetMenuBar()->GetMenu(frame_->GetMenuBar()->FindMenu("View"))->GetMenuItems())
            if (frame_->CommandOfMenuItem(item->GetId()) == command || item->GetId() == command)
                return item;
        return nullptr;
    }
    // The panel opened from the menu (a work mode may have opened it).
    CPhotoPanel* Open()
    {
        if (!workspace_->FindPanel(PANEL_PHOTO))
            Choose(32896);
        auto* bar = dynamic_cast<CPhotoPanelToolbar*>(workspace_->FindPanel(PANEL_PHOTO));
        return bar ? bar->GetDialog() : nullptr;
    }
    std::vector<std::string> ListedNames(CPhotoPanel* panel) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < panel->GetList()->GetItemCount(); ++i)
            names.push_back(panel->GetList()->GetItemText(i).utf8_string());
        return names;
    }

};

TEST_F(PhotoPanelTest, TheViewMenuShowsTheBarDockedRightWithTheSetsPhotos)
{
    wxMenuItem* item = ItemOf(32896);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText().utf8_string(), "Photo collection panel");
    EXPECT_EQ(item->GetHelp().utf8_string(), "Show Photo Collection Panel");

    if (workspace_->FindPanel(PANEL_PHOTO))
        Choose(32896);  // a work mode opened it: closed from the menu
    ASSERT_EQ(workspace_->FindPanel(PANEL_PHOTO), nullptr);
    ToolkitComplaints complaints;
    Choose(32896);
    auto* opened = dynamic_cast<CPhotoPanelToolbar*>(workspace_->FindPanel(PANEL_PHOTO));
    ASSERT_NE(opened, nullptr);
    CPhotoPanel* panel = opened->GetDialog();
    ASSERT_NE(panel, nullptr);
    RunUntil([] { return false; }, 50);
    EXPECT_TRUE(complaints.messages.empty()) << complaints.messages.front();
    auto* bar = static_cast<CPhotoPanelToolbar*>(workspace_->FindPanel(PANEL_PHOTO))->GetPanelBar();
    wxAuiPaneInfo& pane = frame_->GetAuiManager().GetPane(bar);
    EXPECT_EQ(pane.caption.utf8_string(), "Photo Collection");
    EXPECT_EQ(bar->GetDockBarId(), DOCK_BAR_RIGHT);
    EXPECT_EQ(bar->GetControlId(), PHOTO_PANEL_BAR_ID);
    EXPECT_EQ(bar->GetVertSize(), wxSize(230, 170));
    EXPECT_EQ(ListedNames(panel), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_EQ(panel->GetPlayButton()->GetToolTipText().utf8_string(), "Play the set as a movie");

    Choose(32896);
    EXPECT_EQ(workspace_->FindPanel(PANEL_PHOTO), nullptr);
}

TEST_F(PhotoPanelTest, StepsWrapAndFailuresHaveTheirCodes)
{
    CPhotoPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    wxCommandEvent next(wxEVT_BUTTON, CPhotoPanel::ID_NEXT);
    wxCommandEvent previous(wxEVT_BUTTON, CPhotoPanel::ID_PREVIOUS);
    EXPECT_EQ(panel->Step(2, true, true), 2);
    panel->ProcessWindowEvent(next);  // ">" on the last photo
    EXPECT_EQ(panel->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
    panel->ProcessWindowEvent(previous);  // "<" on the first
    EXPECT_EQ(panel->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2);

    // The list and the set disagree: -3; an empty set: -1.
    CPhotoCollection* set = panel->GetSet();
    set->Add(Flat(8, 8, "late"));
    EXPECT_EQ(panel->Step(1, false, false), -3);
    while (set->GetCount() > 0)
        set->RemoveAt(0);
    EXPECT_EQ(panel->Step(1, false, false), -1);
    // Without a document: -2; without viewports: -4.
    panel->SetDocument(nullptr);
    EXPECT_EQ(panel->Step(1, false, false), -2);
    set->Add(Flat(8, 8, "only"));
    CPhotoPanel bare(frame_, nullptr);
    bare.SetDocument(workspace_->GetDocument());
    EXPECT_EQ(bare.Step(1, false, false), -4);
}

TEST_F(PhotoPanelTest, TheMovieKeepsItsPeriodCaptionAndRepeat)
{
    EXPECT_EQ(MoviePeriodMs(50), 20);
    EXPECT_EQ(MoviePeriodMs(1), 1000);
    EXPECT_EQ(MoviePeriodMs(10), 100);
    CPhotoPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    panel->GetSpeedSlider()->SetValue(50);
    EXPECT_EQ(panel->GetMoviePeriod(), 20);

    wxCommandEvent play(wxEVT_BUTTON, CPhotoPanel::ID_PLAY);
    panel->ProcessWindowEvent(play);
    EXPECT_TRUE(panel->IsMovieRunning());
    EXPECT_EQ(panel->GetPlayButton()->GetLabel(), "||");
    panel->ProcessWindowEvent(play);
    EXPECT_FALSE(panel->IsMovieRunning());
    EXPECT_EQ(panel->GetPlayButton()->GetLabel(), ">>");

    // Repeat on: the last photo wraps to the first and the movie runs on.
    panel->GetRepeatBox()->SetValue(true);
    panel->Step(2, false, true);
    panel->ToggleMovie();
    panel->MovieTick();
    EXPECT_TRUE(panel->IsMovieRunning());
    EXPECT_EQ(panel->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
    // Repeat off: the movie stops when the last photo is shown.
    panel->GetRepeatBox()->SetValue(false);
    panel->MovieTick();
    EXPECT_TRUE(panel->IsMovieRunning());
    panel->MovieTick();
    EXPECT_FALSE(panel->IsMovieRunning());
    EXPECT_EQ(panel->GetPlayButton()->GetLabel(), ">>");
    EXPECT_EQ(panel->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2);
}

TEST(PhotoCamera, AnIdentityPoseLooksAlongXWithShiftAndScaleKept)
{
    const CONFORM camera(SPIN(DEVORU(0, 1, 0), 0.3), DEVORU(0.5, -1, 2), 2.5);
    const CONFORM view = CameraForPhoto(CONFORM(), camera);
    const DEVORU x = view.spin(DEVORU(1, 0, 0));
    EXPECT_NEAR(x.x, 0, 1e-6);
    EXPECT_NEAR(x.y, 0, 1e-6);
    EXPECT_NEAR(x.z, 1, 1e-6);
    EXPECT_EQ(view.scale, 2.5);
    // The shift is the same vector in the camera's own axes.
    const DEVORU before = (~camera.spin)(camera.shift);
    const DEVORU after = (~view.spin)(view.shift);
    EXPECT_NEAR(before.x, after.x, 1e-12);
    EXPECT_NEAR(before.y, after.y, 1e-12);
    EXPECT_NEAR(before.z, after.z, 1e-12);
}

TEST_F(PhotoPanelTest, TheCurrentPhotoTurnsTheActiveCameraToItsPose)
{
    CPhotoPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    SceneManager* scenes = workspace_->GetSceneManager();
    ASSERT_NE(scenes->GetActiveScene(), nullptr);
    SceneCamera* camera = scenes->GetActiveScene()->GetCamera();
    ASSERT_NE(camera, nullptr);
    const CONFORM before = camera->GetConform();
    CPhotoItem* posed = Flat(64, 48, "posed");
    posed->SetPosition(CONFORM());
    panel->GetSet()->Add(posed);
    panel->FillList();
    // The model's notification 259 reaches the panel.
    ASSERT_GE(Model()->SetActivePhoto(3, -1), 0);
    EXPECT_EQ(scenes->GetActiveScene()->GetImage(), panel->GetSet()->GetPhoto(3));
    const CONFORM after = camera->GetConform();
    const DEVORU x = after.spin(DEVORU(1, 0, 0));
    EXPECT_NEAR(x.x, 0, 1e-6);
    EXPECT_NEAR(x.y, 0, 1e-6);
    EXPECT_NEAR(x.z, 1, 1e-6);
    EXPECT_EQ(after.scale, before.scale);
    EXPECT_NEAR(abs(after.shift), abs(before.shift), 1e-12);
    EXPECT_EQ(panel->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 3);
}

// The program's overlay over a posed thumbnail of the sample: the current
// inclusion refracted into the cell, nothing outside it; none over a
// photo without a pose.
TEST_F(PhotoPanelTest, TheThumbnailOfAPosedPhotoShowsTheCurrentInclusion)
{
    CVitrelModel* model = Model();
    ASSERT_GT(model->GetInclusionCount(), 0);
    Kavem::Inclusion* key = model->GetInclusionKey(0);
    ASSERT_TRUE(model->SetActiveInclusion(key));
    // The inclusion as a small cube in the middle of the stone.
    const POLYHEDRON* stone = model->GetModelPolyhedron();
    ASSERT_NE(stone, nullptr);
    DEVORU middle(0, 0, 0);
    for (int i = 0; i < stone->vertexCount; ++i)
        middle = middle + stone->vertices[i] / stone->vertexCount;
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(0.2));
    for (int i = 0; i < cube->vertexCount; ++i)
        cube->vertices[i] = cube->vertices[i] + middle;
    cube->computeSidePlanes();
    ASSERT_TRUE(model->FindInclusion(key)->getContainer()->SetPolyhedron(cube.get()));
    ASSERT_EQ(workspace_->GetLayout()->GetOption3(), 1);
    CPhotoCollection* set = model->GetPhotoCollection(0);
    CPhotoItem* posed = Flat(640, 480, "posed");
    posed->SetPosition(CONFORM());
    set->Add(posed);
    auto* frame = new wxFrame(frame_, wxID_ANY, "thumbnails");
    // Gone before the document: its list view asks this model.
    struct Gone {
        wxWindow* window;
        ~Gone() { DestroyAndWait(window); }
    } gone{frame};
    auto* view = new CPhotoListView(frame, [model]() -> IVitrelModel* { return model; });
    frame->SetClientSize(330, 900);
    view->SetSize(330, 900);
    frame->Show();
    view->UpdateScrollSizes();
    const wxImage picture = view->RenderVisible();
    const PhotoListLayout::Band& band = view->GetLayout().bands.at(0);
    ASSERT_EQ(band.cells.size(), 4u);
    auto coloured = [&](const wxRect& r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.height && y < picture.GetHeight(); ++y)
            for (int x = r.x; x < r.x + r.width && x < picture.GetWidth(); ++x)
                n += picture.GetRed(x, y) != picture.GetGreen(x, y) || picture.GetGreen(x, y) != picture.GetBlue(x, y);
        return n;
    };
    EXPECT_GT(coloured(band.cells[3].rect), 0);  // the posed photo
    EXPECT_EQ(coloured(band.cells[0].rect), 0);  // no pose, no overlay
}

TEST_F(PhotoPanelTest, AddedPhotosComeInPathOrderAndAnUnreadableFileIsDropped)
{
    CPhotoPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    CPhotoCollection* set = panel->GetSet();
    while (set->GetCount() > 0)
        set->RemoveAt(0);
    set->SetStereoDistance(-2);
    workspace_->BroadcastEvent(257, 0);
    vt_test::TempFolder folder;
    const std::string ten = folder.file("img10.bmp");
    const std::string nine = folder.file("img9.bmp");
    const std::string broken = folder.file("img5.bmp");
    // img9 (20 wide) at the identity, img10 (16 wide) a degree further
    // round the z axis.
    CPhotoItem* a = Flat(16, 12, "ten");
    CPhotoItem* b = Flat(20, 12, "nine");
    a->SetPosition(CONFORM(SPIN(DEVORU(0, 0, 1), M_PI / 180), DEVORU(0, 0, 0), 1.0));
    b->SetPosition(CONFORM());
    ASSERT_TRUE(a->SaveBmp(ten.c_str()));
    ASSERT_TRUE(b->SaveBmp(nine.c_str()));
    a->Release();
    b->Release();
    folder.write("img5.bmp", "BM not a bitmap");
    ASSERT_FALSE(workspace_->GetDocument()->IsModified());
    EXPECT_EQ(panel->AddPhotos({ten, broken, nine}), 2);
    // The document has changed: opening another project asks first, and a
    // cancel keeps it (the sample is not to be saved over).
    EXPECT_TRUE(workspace_->GetDocument()->IsModified());
    CVitrelDoc* changed = workspace_->GetDocument();
    std::vector<std::string> asked;
    SetMessageBoxPresenter([&asked](const std::string& text, const std::string&, int) {
        asked.push_back(text);
        return IDCANCEL;
    });
    EXPECT_EQ(app_->GetDocTemplate()->OpenDocumentFile(VT_SAMPLE_STONE), nullptr);
    SetMessageBoxPresenter(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Save changes to", 0), 0u) << asked[0];
    EXPECT_EQ(workspace_->GetDocument(), changed);
    changed->Modify(false);
    ASSERT_EQ(set->GetCount(), 2);
    EXPECT_EQ(set->GetPhoto(0)->GetWidth(), 20);
    EXPECT_EQ(set->GetPhoto(1)->GetWidth(), 16);
    EXPECT_EQ(ListedNames(panel).size(), 2u);
    // Then the stereo distance: 4 degrees over the 1 between the photos.
    EXPECT_EQ(set->GetStereoDistance(), -4);
    EXPECT_TRUE(panel->GetDialogFolder().empty());
}

}  // namespace photo_panel_test
