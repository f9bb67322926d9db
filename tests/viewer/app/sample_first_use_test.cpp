// The sample as a new user meets it in the running viewer, driven through
// its menus, buttons and context menus: the stone on the first screen, the
// lightings of scene 4, the parametric panel's unlock, the tree's colour
// chooser, the scene modes, the scenes' context menus and the photo
// panel's switches. Judged on the pixels the scenes draw; each judged
// picture is saved beside the test's temporary files. Needs a display
// (skipped without one).

#include "GuiTestSupport.h"
#include "MenuDriving.h"
#include "ProgramUnderTest.h"
#include "RichProject.h"
#include "PlannedSample.h"
#include "TempFolder.h"
#include "ToolkitComplaints.h"

#include "api/DiamondImp.h"
#include "api/FileManager.h"
#include "appraise/AppraiserRegistry.h"
#include "document/FigureTypes.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/PhotoPanel.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/scene/Scene2DDraw.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneFrame.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/shell/DocTemplate.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/automation/VitrelPluginContract.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/controls/ParamBand.h"
#include "viewer/shell/dialogs/SmallDialogs.h"
#include "viewer/shell/panels/ParametricPanel.h"
#include "viewer/shell/panels/ParamSheet.h"
#include "viewer/shell/tree/TreeBar.h"

#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/menu.h>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/image.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

namespace sample_first_use_test {

// The pixels whose colour differs clearly (by more than 24 in a channel)
// from the picture's commonest colour, its background: their count and
// the rectangle round them.
struct Unlike {
    long count = 0;
    wxRect box;
};

Unlike UnlikeBackground(const wxImage& image)
{
    const unsigned char* p = image.GetData();
    const int w = image.GetWidth();
    const long n = long(w) * image.GetHeight();
    std::map<unsigned, long> counts;
    for (long i = 0; i < n; ++i)
        ++counts[unsigned(p[3 * i]) << 16 | unsigned(p[3 * i + 1]) << 8 | p[3 * i + 2]];
    unsigned background = 0;
    long most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            most = count;
            background = colour;
        }
    const int bg[3] = {int(background >> 16), int((background >> 8) & 0xFF), int(background & 0xFF)};
    Unlike unlike;
    for (long i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[3 * i + c] - bg[c]) > 24) {
                ++unlike.count;
                const wxRect at(int(i % w), int(i / w), 1, 1);
                unlike.box = unlike.box.IsEmpty() ? at : unlike.box.Union(at);
                break;
            }
    return unlike;
}

wxPoint Middle(wxWindow* window) { return wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2); }

// Pixels other than the black a trace clears to.
long Lit(const wxImage& image)
{
    const unsigned char* p = image.GetData();
    long lit = 0;
    for (long i = 0, n = long(image.GetWidth()) * image.GetHeight(); i < n; ++i)
        lit += p[3 * i] > 8 || p[3 * i + 1] > 8 || p[3 * i + 2] > 8;
    return lit;
}

// The window's pixels as the screen shows them.
wxImage OnScreen(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxClientDC screen(window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return bitmap.ConvertToImage();
}

// Pixels that differ between two pictures of one size.
long Differing(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return long(a.GetWidth()) * a.GetHeight();
    long differing = 0;
    for (long i = 0, n = 3L * a.GetWidth() * a.GetHeight(); i < n; i += 3)
        differing += std::memcmp(a.GetData() + i, b.GetData() + i, 3) != 0;
    return differing;
}

// The rendering plug-in of the program folder (the test program's own
// folder has none), loaded once for the process.
bool LoadRenderingPlugin(WorkSpace* workspace)
{
    static const bool loaded = [workspace] {
        workspace->GetAutomation()->SetPluginFolder(VT_BIN_DIR);
        return workspace->GetAutomation()->LoadPlugins();
    }();
    return loaded;
}

// What a window draws, drawn by the toolkit into a picture of its own:
// what the screen shows of it where no other window covers it (other test
// programs share the display). Not OK when the toolkit cannot draw it.
wxImage DrawnByToolkit(wxWindow* window)
{
    using SurfaceCreate = void* (*)(int, int, int);
    using Create = void* (*)(void*);
    using Draw = void (*)(void*, void*);
    using Plain = void (*)(void*);
    using Data = unsigned char* (*)(void*);
    using Stride = int (*)(void*);
    auto surfaceCreate = reinterpret_cast<SurfaceCreate>(dlsym(RTLD_DEFAULT, "cairo_image_surface_create"));
    auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "cairo_create"));
    auto draw = reinterpret_cast<Draw>(dlsym(RTLD_DEFAULT, "gtk_widget_draw"));
    auto flush = reinterpret_cast<Plain>(dlsym(RTLD_DEFAULT, "cairo_surface_flush"));
    auto data = reinterpret_cast<Data>(dlsym(RTLD_DEFAULT, "cairo_image_surface_get_data"));
    auto stride = reinterpret_cast<Stride>(dlsym(RTLD_DEFAULT, "cairo_image_surface_get_stride"));
    auto destroy = reinterpret_cast<Plain>(dlsym(RTLD_DEFAULT, "cairo_destroy"));
    auto surfaceDestroy = reinterpret_cast<Plain>(dlsym(RTLD_DEFAULT, "cairo_surface_destroy"));
    const wxSize size = window->GetClientSize();
    if (!surfaceCreate || !create || !draw || !flush || !data || !stride || !destroy || !surfaceDestroy ||
        size.x < 1 || size.y < 1)
        return wxImage();
    void* surface = surfaceCreate(1 /* CAIRO_FORMAT_RGB24 */, size.x, size.y);
    void* cr = create(surface);
    draw(window->GetHandle(), cr);
    flush(surface);
    wxImage image(size.x, size.y);
    const unsigned char* bits = data(surface);
    const int rowBytes = stride(surface);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const unsigned char* p = bits + size_t(y) * rowBytes + 4 * x;  // blue, green, red, unused
            image.SetRGB(x, y, p[2], p[1], p[0]);
        }
    destroy(cr);
    surfaceDestroy(surface);
    return image;
}

// What the rendering panel draws once its picture has settled: two
// drawings in a row agree, after a few.
wxImage PanelPicture(wxWindow* panel)
{
    wxImage shown, last;
    for (int i = 0; i < 60 && !(i >= 3 && Differing(shown, last) == 0); ++i) {
        last = shown;
        RunUntil([] { return false; }, 30);
        shown = DrawnByToolkit(panel);
    }
    return shown;
}

// The panel's picture once it is the one judged (other programs' windows
// on the display may cover the panel for a while): the first settled
// picture that passes, or the last one after 10 seconds.
wxImage PanelPictureWhen(wxWindow* panel, const std::function<bool(const wxImage&)>& judged)
{
    wxImage shown = PanelPicture(panel);
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !judged(shown) && std::chrono::steady_clock::now() < end;)
        shown = PanelPicture(panel);
    return shown;
}

// The lighting commands of the scene's context menu, in menu order.
const std::vector<std::pair<int, const char*>> kLightings = {{33040, "Office"},
                                                             {33042, "Disco"},
                                                             {33041, "IdealScope (special)"},
                                                             {33047, "HDR Disco II"},
                                                             {33050, "HDR Default"},
                                                             {33043, "ASET 30 Black (special)"},
                                                             {33044, "Hearts and Arrows (special)"},
                                                             {33045, "Ruel Danvers + White (special)"},
                                                             {33048, "DarkField (special)"},
                                                             {33049, "Office / No dispersion"}};

class SampleFirstUse : public ProgramTest {
protected:
    // The project the test opens.
    virtual std::string ProjectPath() { return VT_SAMPLE_STONE; }
    // Whether the program's rendering plug-in is loaded before it opens.
    virtual bool WithRenderingPlugin() const { return false; }
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped())
            return;
        rich_project::RegisterTypes();
        RegisterInclusionType();  // the sample's inclusion
        // The program's panels (other tests put their own under 7).
        static FTreePanel tree;
        static FParametricPanel parametric(&GetAppWorkSpace);
        static FPhotoPanel photos(&GetAppWorkSpace);
        if (WorkSpace::FindPanelFactory(PANEL_PHOTO) != &photos) {
            if (WorkSpace::FindPanelFactory(PANEL_PHOTO))
                WorkSpace::ClearPanelFactories();
            WorkSpace::RegisterPanelFactory(&photos, PANEL_PHOTO);
        }
        if (!WorkSpace::FindPanelFactory(PANEL_TREE))
            WorkSpace::RegisterPanelFactory(&tree, PANEL_TREE);
        if (!WorkSpace::FindPanelFactory(PANEL_PARAMETRIC))
            WorkSpace::RegisterPanelFactory(&parametric, PANEL_PARAMETRIC);
        wxDocManager::GetDocumentManager()->CloseDocuments(true);
        RunUntil([] { return false; }, 20);
        if (WithRenderingPlugin()) {
            ASSERT_TRUE(LoadRenderingPlugin(workspace_));
        }
        ASSERT_NE(app_->GetDocTemplate()->OpenDocumentFile(ProjectPath()), nullptr);
        ASSERT_NE(workspace_->GetDocument(), nullptr);
        RunUntil([] { return false; }, 50);
    }
    void TearDown() override
    {
        SetMessageBoxPresenter(nullptr);
        if (!frame_)
            return;
        wxDocManager::GetDocumentManager()->CloseDocuments(true);
        RunUntil([] { return false; }, 20);
        if (workspace_->GetCurrentWorkMode() != 0)
            workspace_->SetWorkMode(0);
    }
    SceneView* Scene(int index) const
    {
        SceneManager* manager = workspace_->GetSceneManager();
        return index < manager->GetSceneCount() ? dynamic_cast<SceneView*>(manager->GetScene(index)) : nullptr;
    }
    DiamondTreeItem* Diamond() const
    {
        DiamondTreeItem* found = nullptr;
        TraverseTreeItems(
            [](TreeItem* item, void* out) {
                if (auto* d = dynamic_cast<DiamondTreeItem*>(item); d && !*static_cast<DiamondTreeItem**>(out))
                    *static_cast<DiamondTreeItem**>(out) = d;
            },
            workspace_->GetDocument()->GetTreeModel()->GetRootItem(), &found);
        return found;
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->ProcessWindowEvent(event);
        RunUntil([] { return false; }, 30);
    }
    // Selects the diamond in the tree panel as a user clicks its row.
    bool SelectDiamond()
    {
        DiamondTreeItem* diamond = Diamond();
        auto* tree = dynamic_cast<TreeBar*>(workspace_->FindPanel(PANEL_TREE));
        if (!diamond || !tree)
            return false;
        const wxTreeItemId row = tree->GetViewport().FindRow(diamond);
        if (!row.IsOk())
            return false;
        tree->GetControl()->UnselectAll();
        tree->GetControl()->SelectItem(row);
        RunUntil([diamond] { return diamond->IsCurrentItem(); }, 2000);
        return diamond->IsCurrentItem();
    }
    // Presses the shown unlock button of the parametric panel as a user
    // does (once per run: the panel stays unlocked) and answers the
    // panel's band of the parameter "t", editable; null when any step fails.
    CParamBand* UnlockedTable()
    {
        auto* panel = dynamic_cast<CParametricPanel*>(workspace_->FindPanel(PANEL_PARAMETRIC));
        if (!panel || !RunUntil([panel] { return panel->GetDiamond() != nullptr; }, 2000))
            return nullptr;
        wxButton* unlock = panel->GetUnlockButton();
        RunUntil([unlock] { return unlock->IsShownOnScreen(); }, 2000);
        EXPECT_TRUE(unlock->IsShownOnScreen());
        if (!panel->IsUnlocked()) {
            EXPECT_TRUE(unlock->IsEnabled());
            int warnings = 0;
            SetMessageBoxPresenter([&warnings](const std::string&, const std::string&, int style) {
                ++warnings;
                return DefaultButton(style);
            });
            wxCommandEvent press(wxEVT_BUTTON, unlock->GetId());
            press.SetEventObject(unlock);
            unlock->GetEventHandler()->ProcessEvent(press);
            SetMessageBoxPresenter(nullptr);
            EXPECT_EQ(warnings, 1);
        }
        EXPECT_EQ(unlock->GetLabel(), "Parameters are unlocked");
        if (!panel->IsUnlocked())
            return nullptr;
        std::string labels;
        for (CParamBand* band : panel->GetBinder().Bands())
            if (band->IsBandShown() && band->GetLabelControl()) {
                const std::string label = band->GetLabelControl()->GetLabel().utf8_string();
                if (label == "t" && !band->IsReadOnly())
                    return band;
                labels += label + "; ";
            }
        ADD_FAILURE() << "no editable band \"t\" among " << labels;
        return nullptr;
    }
    // Chooses "Color..." in the tree's context menu of the diamond and
    // picks red in the chooser as a user does; offered gets the colour the
    // chooser started on.
    bool ChooseRed(wxColour* offered)
    {
        // Test processes run side by side on one display, and two colour
        // choosers at once have failed to show: one at a time.
        struct ChooserLock {
            int fd = ::open(VT_TEST_HOME "/colour-chooser.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ChooserLock()
            {
                if (fd >= 0)
                    ::flock(fd, LOCK_EX);
            }
            ~ChooserLock()
            {
                if (fd >= 0)
                    ::close(fd);
            }
        } const lock;
        auto* tree = dynamic_cast<TreeBar*>(workspace_->FindPanel(PANEL_TREE));
        DiamondTreeItem* diamond = Diamond();
        // The tree lays its rows out on later turns of the loop.
        wxTreeItemId row;
        RunUntil(
            [&] {
                row = tree && diamond ? tree->GetViewport().FindRow(diamond) : wxTreeItemId();
                return row.IsOk();
            },
            3000);
        // The toolkit's own dialog gives back what its widget holds.
        struct Rgba {
            double red, green, blue, alpha;
        };
        auto selection =
            reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_color_selection_dialog_get_color_selection"));
        auto setRgba =
            reinterpret_cast<void (*)(void*, const Rgba*)>(dlsym(RTLD_DEFAULT, "gtk_color_selection_set_current_rgba"));
        if (!row.IsOk() || !selection || !setRgba)
            return false;
        ModalAnswers answers;
        answers.answer = [offered, selection, setRgba](wxDialog* dialog) {
            auto* chooser = dynamic_cast<wxColourDialog*>(dialog);
            if (!chooser)
                return int(wxID_CANCEL);
            if (offered)
                *offered = chooser->GetColourData().GetColour();
            const Rgba red{1, 0, 0, 1};
            setRgba(selection(chooser->GetHandle()), &red);
            return int(wxID_OK);
        };
        const bool chosen = OpenAndChoose(
            [&] {
                wxTreeEvent right(wxEVT_TREE_ITEM_RIGHT_CLICK, tree->GetControl(), row);
                right.SetPoint(wxPoint(5, 5));
                tree->GetControl()->GetEventHandler()->ProcessEvent(right);
            },
            {"Color..."});
        return chosen && answers.shown == std::vector<std::string>{"wxColourDialog"};
    }
    // What a scene shows once two drawings in a row agree: its finished
    // frame, or with a photo the picture composed for it. (Not the screen:
    // other test programs' windows share the display and may cover it.)
    static wxImage Drawn(SceneView* view)
    {
        // The live render of a scene with the rendering panel is the panel's.
        if (view->IsHdrPanelShown())
            return PanelPicture(view->GetHdrPanel()->GetWnd());
        // Two equal frames in a row; a loaded machine may take seconds
        // before the scene is ready to draw at all.
        wxImage last;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < bound) {
            RunUntil([] { return false; }, 30);
            wxImage now;
            if (view->GetImage()) {
                // The eye a mono scene draws is 1.
                if (const OverlayBitmap* picture =
                        view->DrawPhoto() ? view->GetPhotoDisplay().GetCachedPicture(1) : nullptr) {
                    now = wxImage(picture->Width(), picture->Height());
                    for (int y = 0; y < picture->Height(); ++y)
                        for (int x = 0; x < picture->Width(); ++x) {
                            const SceneColour c = picture->GetPixel(x, y);
                            now.SetRGB(x, y, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
                        }
                }
            } else if (SceneView::Frame frame; view->ReadyToDraw() && view->DrawNow(&frame)) {
                now = wxImage(frame.width, frame.height);
                std::memcpy(now.GetData(), frame.rgb.data(), frame.rgb.size());
            }
            if (now.IsOk() && last.IsOk() && now.GetSize() == last.GetSize() &&
                std::memcmp(now.GetData(), last.GetData(), size_t(3) * now.GetWidth() * now.GetHeight()) == 0)
                return now;
            last = now;
        }
        return last;
    }
    // A grey photo posed as the scene looks, added to the model's first
    // set and shown from the photo panel's list as a user picks it.
    // The photo panel, shown by its menu item when the work mode does not
    // show it; null when it cannot be shown.
    CPhotoPanel* ShownPhotoPanel()
    {
        if (!workspace_->FindPanel(PANEL_PHOTO))
            Command(32896);
        auto* bar = dynamic_cast<CPhotoPanelToolbar*>(workspace_->FindPanel(PANEL_PHOTO));
        return bar ? bar->GetDialog() : nullptr;
    }
    // With pattern, the photo's pixels vary along its rows and columns.
    bool ShowPosedPhoto(CPhotoPanel* panel, SceneView* active, int width = 400, int height = 300,
                        bool pattern = false)
    {
        CPhotoItem* photo = CreatePhotoItem();
        if (!photo->CreateRgb24(width, height))
            return false;
        photo->Lock();
        const size_t stride = size_t((width * 3 + 3) & ~3);
        std::memset(photo->GetBits(), 0x60, stride * height);
        if (pattern)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 3; ++c)
                        photo->GetBits()[stride * y + 3 * x + c] = uint8_t(x * 7 + y * 3 + c * 50);
        photo->Unlock();
        photo->SetName("posed");
        // Taken from four times as far as the stone's size: the whole stone
        // on the photo.
        photo->SetPosition(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 4.0));
        CPhotoCollection* set = workspace_->GetDocument()->GetModel()->GetPhotoCollection(0);
        if (!set)
            return false;
        set->Add(photo);
        workspace_->BroadcastEvent(257, 0);  // the sets changed
        RunUntil([panel] { return panel->GetList()->GetItemCount() > 0; }, 2000);
        if (panel->GetList()->GetItemCount() == 0)
            return false;
        panel->GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        return RunUntil([active] { return active->GetImage() != nullptr; }, 2000);
    }
    static std::string Keep(const wxImage& image, const std::string& name)
    {
        const std::string path = ::testing::TempDir() + name + ".png";
        image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
        return path;
    }
};

TEST_F(SampleFirstUse, TheFirstScreenShowsTheStone)
{
    auto* active = dynamic_cast<SceneView*>(workspace_->GetSceneManager()->GetActiveScene());
    ASSERT_NE(active, nullptr);
    const wxImage shown = Drawn(active);
    ASSERT_TRUE(shown.IsOk());
    const std::string picture = Keep(shown, "first-screen");
    // The stone, not only its small inclusion: the pixels span a fifth of
    // the scene at least. The scene's active frame is left out.
    const wxImage inside = shown.GetSubImage(wxRect(wxPoint(3, 3), shown.GetSize() - wxSize(6, 6)));
    const Unlike stone = UnlikeBackground(inside);
    const int span = std::min(inside.GetWidth(), inside.GetHeight()) / 5;
    EXPECT_GT(stone.count, 400) << "work mode " << workspace_->GetCurrentWorkMode() << "; " << picture;
    EXPECT_GT(stone.box.width, span) << picture;
    EXPECT_GT(stone.box.height, span) << picture;
}

TEST_F(SampleFirstUse, EachLightingOfSceneFourDrawsTheStoneOrSaysWhyNot)
{
    Command(32902);  // work mode 5
    ASSERT_EQ(workspace_->GetCurrentWorkMode(), 5);
    ASSERT_TRUE(SelectDiamond());
    SceneView* view = Scene(3);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetCamera()->GetRenderMode(1), 7);
    std::vector<std::string> messages;
    SetMessageBoxPresenter([&messages](const std::string& text, const std::string&, int style) {
        messages.push_back(text);
        return DefaultButton(style);
    });
    for (const auto& [command, name] : kLightings) {
        SCOPED_TRACE(name);
        messages.clear();
        ASSERT_TRUE(RightClickAndChoose(view, Middle(view), {"Lighting", name}));
        const wxImage shown = Drawn(view);
        ASSERT_TRUE(shown.IsOk());
        const long lit = Lit(shown);
        const std::string picture = Keep(shown, std::string("lighting-") + std::to_string(command));
        if (messages.empty()) {
            EXPECT_EQ(view->GetCamera()->lightingType, SceneFrame2::LightingPresetOf(command));
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(std::string("\"") + name + "\""), std::string::npos) << messages[0];
            EXPECT_NE(view->GetCamera()->lightingType, SceneFrame2::LightingPresetOf(command));
        }
        // Drawn under the lighting chosen, or under the one kept.
        EXPECT_GT(lit, 2000) << picture;
    }
}

TEST_F(SampleFirstUse, TheUnlockedParametricPanelReshapesTheDrawnStone)
{
    Command(32902);  // work mode 5 shows the panel
    ASSERT_TRUE(SelectDiamond());
    CParamBand* table = UnlockedTable();
    ASSERT_NE(table, nullptr);
    SceneView* top = Scene(0);
    const wxImage before = Drawn(top);
    const wxString was = table->GetText();
    for (int i = 0; i < 3; ++i)
        table->GetSpin()->Step(true);
    EXPECT_NE(table->GetText(), was);
    // The new shape reaches the scene on a later turn of the loop, on a
    // loaded machine after several settled drawings of the old one: the
    // first one that differs is judged (or the last one, when none does).
    wxImage after = Drawn(top);
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         Differing(before, after) <= 50 && std::chrono::steady_clock::now() < end;)
        after = Drawn(top);
    EXPECT_GT(Differing(before, after), 50)
        << Keep(before, "parameter-before") << " " << Keep(after, "parameter-after");
}

// Pixels of a strong red (not the highlight orange, 182, 67, 10).
long Red(const wxImage& image)
{
    const unsigned char* p = image.GetData();
    long red = 0;
    for (long i = 0, n = 3L * image.GetWidth() * image.GetHeight(); i < n; i += 3)
        red += p[i] > 150 && p[i + 1] < 50 && p[i + 2] < 50;
    return red;
}

TEST_F(SampleFirstUse, TheTreesColourChooserStartsOnTheDiamondsColourAndRedrawsIt)
{
    Command(32902);
    DiamondTreeItem* diamond = Diamond();
    ASSERT_NE(diamond, nullptr);
    SceneManager* manager = workspace_->GetSceneManager();
    for (SceneItem* item = diamond; item; item = item->GetVisibilityParent())
        if (!manager->IsEffectivelyVisible(item, nullptr))
            manager->SetVisibility(item, nullptr, SceneItem::SHOWN_ON);
    // The tree opened with the Brilliant current, which draws it in the
    // highlight colour: the model's row is chosen instead, as a user would
    // to see the stone in its own colour.
    auto* tree = dynamic_cast<TreeBar*>(workspace_->FindPanel(PANEL_TREE));
    ASSERT_NE(tree, nullptr);
    wxTreeItemIdValue cookie;
    wxTreeCtrl* rows = tree->GetControl();
    rows->UnselectAll();
    rows->SelectItem(rows->GetFirstChild(rows->GetRootItem(), cookie));
    RunUntil([diamond] { return !diamond->IsCurrentItem(); }, 2000);
    ASSERT_FALSE(diamond->IsCurrentItem());
    SceneView* top = Scene(0);
    const wxImage before = Drawn(top);
    wxColour offered;
    ASSERT_TRUE(ChooseRed(&offered));
    // The sample's Brilliant is a light yellow, not black.
    EXPECT_GT(offered.Red() + offered.Green(), 300) << offered.GetAsString().utf8_string();
    const wxImage after = Drawn(top);
    EXPECT_LT(Red(before), 20) << Keep(before, "colour-before");
    EXPECT_GT(Red(after), 100) << Keep(before, "colour-before") << " " << Keep(after, "colour-after");
}

TEST_F(SampleFirstUse, AChosenColourStaysThroughAnEditOfTheCut)
{
    Command(32902);
    ASSERT_TRUE(ChooseRed(nullptr));
    ASSERT_TRUE(SelectDiamond());
    CParamBand* table = UnlockedTable();
    ASSERT_NE(table, nullptr);
    table->GetSpin()->Step(true);
    RunUntil([] { return false; }, 30);
    // The rebuilt diamond keeps its colour (the palette's red).
    auto* engine = dynamic_cast<Kavem::DiamondImp*>(Diamond()->GetDiamond());
    ASSERT_NE(engine, nullptr);
    const uint32_t colour = engine->getGeometricModel()->colour;
    EXPECT_GT(colour & 0xFF, 150u) << std::hex << colour;
    EXPECT_LT((colour >> 8) & 0xFF, 90u) << std::hex << colour;
}

// Tools > "Select active appraiser..." lists the cut parameters appraiser
// that the product's start batch loads from beside the program.
TEST_F(SampleFirstUse, TheAppraiserDialogListsTheAppraiserOfTheStartBatch)
{
    // This program's engine started without the batch beside it: the
    // batch runs as the product's start runs it.
    Kavem::FileManager::KavemCommandLine(("run \"" + std::string(VT_BIN_DIR) + "/WinVitrel.bat\"").c_str());
    wxMenuBar* bar = frame_->GetMenuBar();
    wxMenu* tools = bar->GetMenu(bar->FindMenu("Tools"));
    ASSERT_NE(tools, nullptr);
    wxMenuItem* item = nullptr;
    for (wxMenuItem* entry : tools->GetMenuItems())
        if (entry->GetItemLabelText() == "Select active appraiser...")
            item = entry;
    ASSERT_NE(item, nullptr);
    std::vector<std::string> listed;
    ModalAnswers answers;
    answers.answer = [&listed](wxDialog* dialog) {
        if (auto* chooser = dynamic_cast<CAppraiserDlg*>(dialog))
            for (unsigned i = 0; i < chooser->GetAppraisers()->GetCount(); ++i)
                listed.push_back(chooser->GetAppraisers()->GetString(i).utf8_string());
        return int(wxID_CANCEL);
    };
    Command(item->GetId());
    DestroyAllParameterAppraisers();  // later tests start without it
    EXPECT_EQ(answers.shown, std::vector<std::string>{"CAppraiserDlg"});
    EXPECT_EQ(listed, std::vector<std::string>{"Sample round | Sample round"});
}

TEST_F(SampleFirstUse, TheSceneMenuListsTheFourSceneModes)
{
    wxMenuBar* bar = frame_->GetMenuBar();
    wxMenu* scene = bar->GetMenu(bar->FindMenu("Scene"));
    ASSERT_NE(scene, nullptr);
    std::map<int, wxMenuItem*> modes;
    for (wxMenuItem* item : scene->GetMenuItems())
        if (const int command = frame_->CommandOfMenuItem(item->GetId()); command >= 32856 && command <= 32859)
            modes[command] = item;
    ASSERT_EQ(modes.size(), 4u);
    EXPECT_EQ(modes[32857]->GetItemLabelText(), "'Two scenes' mode");
    EXPECT_EQ(modes[32858]->GetItemLabelText(), "Custom mode");
    frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    bar->UpdateMenus();
    scene->UpdateUI(frame_);
    EXPECT_TRUE(modes[32856]->IsEnabled());
    EXPECT_FALSE(modes[32857]->IsEnabled());  // the frame keeps the two-scene modes off
    EXPECT_FALSE(modes[32858]->IsEnabled());
}

TEST_F(SampleFirstUse, ScenesOneToThreeHaveAContextMenu)
{
    Command(32902);
    ASSERT_TRUE(SelectDiamond());
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        SceneView* view = Scene(index);
        ASSERT_NE(view->GetCamera()->GetRenderMode(1), 7);
        const double scale = view->GetCamera()->GetConform().scale;
        const wxImage before = Drawn(view);
        ASSERT_TRUE(RightClickAndChoose(view, Middle(view), {"Zoom In"}));
        EXPECT_GT(view->GetCamera()->GetConform().scale, scale * 1.2);
        const wxImage after = Drawn(view);
        EXPECT_GT(Differing(before, after), 100) << Keep(after, "zoomed-" + std::to_string(index + 1));
    }
}

TEST_F(SampleFirstUse, ThePhotoPanelsSwitchesChangeTheScene)
{
    Command(32898);  // work mode 1 shows the photo panel
    CPhotoPanel* const panel = ShownPhotoPanel();
    ASSERT_NE(panel, nullptr);
    auto* active = dynamic_cast<SceneView*>(workspace_->GetSceneManager()->GetActiveScene());
    ASSERT_NE(active, nullptr);
    // Clicks a switch as a user does; answers how many pixels of the
    // active scene it changed.
    auto click = [&](int id, bool on) {
        auto* box = dynamic_cast<wxCheckBox*>(panel->FindWindow(id));
        EXPECT_NE(box, nullptr);
        if (!box)
            return 0L;
        EXPECT_TRUE(box->IsShownOnScreen()) << box->GetLabel().utf8_string();
        const wxImage before = Drawn(active);
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(on);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
        const wxImage after = Drawn(active);
        Keep(after, "switch-" + std::to_string(id) + (on ? "-on" : "-off"));
        return Differing(before, after);
    };
    // The work mode shows the inclusions: the switch takes them off and on.
    EXPECT_GT(click(CPhotoPanel::ID_INCLUSIONS, false), 100);
    EXPECT_GT(click(CPhotoPanel::ID_INCLUSIONS, true), 100);
    ASSERT_TRUE(ShowPosedPhoto(panel, active));
    click(CPhotoPanel::ID_MODEL_OVER, true);
    EXPECT_GT(click(CPhotoPanel::ID_MODEL_OVER, false), 100);
    EXPECT_GT(click(CPhotoPanel::ID_MODEL_OVER, true), 100);
}

// The mean saturation (max - min) / max of the pixels that are not black,
// and the share of the commonest colour.
struct Colouring {
    double saturation = 0;
    double commonest = 0;
};

Colouring ColouringOf(const wxImage& image)
{
    const unsigned char* p = image.GetData();
    const long n = long(image.GetWidth()) * image.GetHeight();
    std::map<unsigned, long> counts;
    double sum = 0;
    long counted = 0, most = 0;
    for (long i = 0; i < n; ++i) {
        const int high = std::max({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
        const int low = std::min({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
        most = std::max(most, ++counts[unsigned(p[3 * i]) << 16 | unsigned(p[3 * i + 1]) << 8 | p[3 * i + 2]]);
        if (high > 8) {
            sum += double(high - low) / high;
            ++counted;
        }
    }
    return {counted ? sum / counted : 0, n ? double(most) / n : 1};
}

// Pixels of one colour, and the rectangle round them.
Unlike OfColour(const wxImage& image, const std::vector<wxColour>& colours)
{
    Unlike found;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (const wxColour& c : colours)
                if (image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() &&
                    image.GetBlue(x, y) == c.Blue()) {
                    ++found.count;
                    const wxRect at(x, y, 1, 1);
                    found.box = found.box.IsEmpty() ? at : found.box.Union(at);
                }
    return found;
}

TEST_F(SampleFirstUse, APosedPhotoShowsTheDiamondThroughTheStonesFacets)
{
    Command(32899);  // work mode 2
    ASSERT_EQ(workspace_->GetCurrentWorkMode(), 2);
    CPhotoPanel* const panel = ShownPhotoPanel();
    ASSERT_NE(panel, nullptr);
    auto* active = dynamic_cast<SceneView*>(workspace_->GetSceneManager()->GetActiveScene());
    ASSERT_NE(active, nullptr);
    ASSERT_TRUE(ShowPosedPhoto(panel, active));
    const wxImage shown = Drawn(active);
    ASSERT_TRUE(shown.IsOk());
    const std::string picture = Keep(shown, "posed-diamond");
    // The stone's outline, and the diamond's facet lines (both pens of its
    // colour) inside it.
    const Unlike stone = OfColour(shown, {wxColour(15, 155, 120)});
    const Unlike diamond = OfColour(shown, {wxColour(255, 127, 63), wxColour(159, 79, 39)});
    EXPECT_GT(stone.count, 100) << picture;
    EXPECT_GT(diamond.count, 100) << picture;
    EXPECT_TRUE(wxRect(wxPoint(1, 1), shown.GetSize() - wxSize(2, 2)).Contains(stone.box)) << picture;
    EXPECT_TRUE(stone.box.Contains(diamond.box)) << picture;
}

// The scroll bars of a scene view as the toolkit shows them.
struct ScrollBars {
    bool horizontal = false;
    bool vertical = false;
    void* horizontalRange = nullptr;
};

ScrollBars ShownBars(wxWindow* view)
{
    using Get = void* (*)(void*);
    using Flag = int (*)(void*);
    auto hbar = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_hscrollbar"));
    auto vbar = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_vscrollbar"));
    auto mapped = reinterpret_cast<Flag>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    ScrollBars bars;
    if (!hbar || !vbar || !mapped)
        return bars;
    void* h = hbar(view->GetHandle());
    void* v = vbar(view->GetHandle());
    bars.horizontal = h && mapped(h);
    bars.vertical = v && mapped(v);
    bars.horizontalRange = h;
    return bars;
}

// The shift d (0 to 100) for which after(x, y) is before(x + d, y) at the
// most pixels of a band across the middle.
int BestShift(const wxImage& before, const wxImage& after)
{
    int best = -1;
    long most = -1;
    const int y0 = after.GetHeight() / 3, y1 = 2 * after.GetHeight() / 3;
    for (int d = 0; d <= 100; ++d) {
        long same = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x + d < after.GetWidth(); ++x)
                same += after.GetRed(x, y) == before.GetRed(x + d, y) &&
                        after.GetGreen(x, y) == before.GetGreen(x + d, y) &&
                        after.GetBlue(x, y) == before.GetBlue(x + d, y);
        if (same > most) {
            most = same;
            best = d;
        }
    }
    return best;
}

TEST_F(SampleFirstUse, AZoomedPhotoHasScrollBarsThatMoveIt)
{
    Command(32898);  // work mode 1 shows the photo panel
    CPhotoPanel* const photoPanel = ShownPhotoPanel();
    ASSERT_NE(photoPanel, nullptr);
    auto* active = dynamic_cast<SceneView*>(workspace_->GetSceneManager()->GetActiveScene());
    ASSERT_NE(active, nullptr);
    const wxSize client = active->GetClientSize();
    // A photo as large as the scene, shown whole: no bars.
    ASSERT_TRUE(ShowPosedPhoto(photoPanel, active, client.x, client.y, true));
    RunUntil([active] { return ShownBars(active).horizontal; }, 500);
    EXPECT_FALSE(ShownBars(active).horizontal);
    EXPECT_FALSE(ShownBars(active).vertical);
    // Zoomed in from the scene's context menu: twice the size each way,
    // four times the area.
    ASSERT_TRUE(RightClickAndChoose(active, Middle(active), {"Zoom In"}));
    EXPECT_DOUBLE_EQ(active->GetImageZoom(), 2.0);
    ASSERT_TRUE(RunUntil([active] { return ShownBars(active).horizontal && ShownBars(active).vertical; }, 3000));
    const wxSize shown = active->GetClientSize();
    const std::array<int, 2> total = active->GetPhotoDisplay().GetScrollSize();
    EXPECT_EQ(total[0], 2 * client.x);
    EXPECT_EQ(total[1], 2 * client.y);
    EXPECT_EQ(active->GetScrollRange(wxHORIZONTAL), total[0]);
    EXPECT_EQ(active->GetScrollThumb(wxHORIZONTAL), shown.x);
    EXPECT_EQ(active->GetScrollRange(wxVERTICAL), total[1]);
    EXPECT_EQ(active->GetScrollThumb(wxVERTICAL), shown.y);
    // The horizontal bar dragged by 37 pixels as the toolkit moves it: the
    // picture moves 37 pixels left.
    auto setValue = reinterpret_cast<void (*)(void*, double)>(dlsym(RTLD_DEFAULT, "gtk_range_set_value"));
    ASSERT_NE(setValue, nullptr);
    const wxImage before = Drawn(active);
    const int x = active->GetPhotoDisplay().GetScrollPosition()[0];
    setValue(ShownBars(active).horizontalRange, x + 37);
    RunUntil([active, x] { return active->GetPhotoDisplay().GetScrollPosition()[0] != x; }, 2000);
    EXPECT_EQ(active->GetPhotoDisplay().GetScrollPosition()[0], x + 37);
    EXPECT_EQ(active->GetScrollPos(wxHORIZONTAL), x + 37);
    const wxImage after = Drawn(active);
    EXPECT_EQ(BestShift(before, after), 37) << Keep(before, "scroll-before") << " " << Keep(after, "scroll-after");
    // A click on the bar's arrow scrolls a line, one on its shaft a page:
    // a hundredth and a tenth of the scroll size.
    const int y = active->GetPhotoDisplay().GetScrollPosition()[1];
    wxScrollWinEvent line(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    active->GetEventHandler()->ProcessEvent(line);
    EXPECT_EQ(active->GetPhotoDisplay().GetScrollPosition()[1], y + std::max(1, total[1] / 100));
    wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEUP, 0, wxVERTICAL);
    active->GetEventHandler()->ProcessEvent(page);
    EXPECT_EQ(active->GetPhotoDisplay().GetScrollPosition()[1],
              std::max(0, y + std::max(1, total[1] / 100) - total[1] / 10));
    // Zoomed out again the bars go.
    ASSERT_TRUE(RightClickAndChoose(active, Middle(active), {"Zoom Out"}));
    EXPECT_TRUE(RunUntil([active] { return !ShownBars(active).horizontal && !ShownBars(active).vertical; }, 3000));
}

TEST_F(SampleFirstUse, TheSceneMenuOpensTheHdrPanelOverTheActiveScene)
{
    ASSERT_TRUE(LoadRenderingPlugin(workspace_));
    Command(32902);
    ASSERT_TRUE(SelectDiamond());
    // Scene 4 shows the live render, which is the panel's once made: the
    // scene's render mode is set to the 3D view's for the menu's panel.
    SceneView* view = Scene(3);
    ASSERT_NE(view, nullptr);
    // The mode's layout gives the scene its size on a later turn of the loop.
    ASSERT_TRUE(RunUntil(
        [view] {
            const wxSize size = view->GetClientSize();
            return size.x > 100 && size.y > 100;
        },
        10000))
        << view->GetClientSize().x << " x " << view->GetClientSize().y;
    view->SetViewParameter(1, Scene(0)->GetViewParameter(1));
    view->Refresh();
    RunUntil([view] { return !view->IsHdrPanelShown(); }, 2000);
    workspace_->GetSceneManager()->SetActiveScene(view);
    wxMenuBar* bar = frame_->GetMenuBar();
    wxMenu* scene = bar->GetMenu(bar->FindMenu("Scene"));
    ASSERT_NE(scene, nullptr);
    wxMenuItem* item = nullptr;
    for (wxMenuItem* entry : scene->GetMenuItems())
        if (frame_->CommandOfMenuItem(entry->GetId()) == CMD_HDR_RENDERING)
            item = entry;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "HDR rendering (GPU)");
    EXPECT_NE(item->GetHelp().Find("HDR picture"), wxNOT_FOUND);
    std::vector<std::string> messages;
    SetMessageBoxPresenter([&messages](const std::string& text, const std::string&, int style) {
        messages.push_back(text);
        return DefaultButton(style);
    });
    Command(item->GetId());
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_TRUE(view->IsHdrPanelShown());
    wxWindow* panel = view->GetHdrPanel()->GetWnd();
    EXPECT_EQ(panel->GetSize(), view->GetClientSize());
    // The panel's context menu is the scene's: "Office" reaches the panel.
    {
        PopupChooser choose({"Lighting", "Office"});
        wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, panel->GetId(), Middle(panel));
        menu.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(menu);
        ASSERT_TRUE(choose.seen);
    }
    // Outside the live render the scene's lighting stays.
    // The picture once two readings in a row agree and show the stone (the
    // renderer fills its picture progressively and may pause between
    // passes, so an agreeing pair alone can be a partial picture).
    wxImage shown, last;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline &&
           !(shown.IsOk() && last.IsOk() && Differing(shown, last) == 0 && UnlikeBackground(shown).count > 10000)) {
        last = shown;
        panel->Refresh();
        RunUntil([] { return false; }, 100);
        shown = OnScreen(panel);
    }
    const std::string picture = Keep(shown, "hdr-panel");
    // The default view frames the stone, not one colour and no tint over
    // the picture.
    const Colouring colouring = ColouringOf(shown);
    EXPECT_GT(UnlikeBackground(shown).count, 10000) << picture;
    EXPECT_LT(colouring.commonest, 0.99) << picture;
    EXPECT_LE(colouring.saturation, 0.20) << picture;
    // Chosen again, the panel goes and the scene draws itself.
    Command(item->GetId());
    EXPECT_FALSE(view->IsHdrPanelShown());
    EXPECT_FALSE(panel->IsShown());
    SetMessageBoxPresenter(nullptr);
}

// The sample in the running program with its rendering plug-in: the live
// render of scene 4 is the plug-in's panel.
class SampleLiveRender : public SampleFirstUse {
protected:
    bool WithRenderingPlugin() const override { return true; }
    // Scene 4 in work mode 5 with the diamond selected, once its panel
    // shows; null when any step fails.
    SceneView* LiveScene()
    {
        Command(32902);
        if (workspace_->GetCurrentWorkMode() != 5 || !SelectDiamond())
            return nullptr;
        SceneView* view = Scene(3);
        if (!view || view->GetCamera()->GetRenderMode(1) != 7)
            return nullptr;
        view->Refresh();
        RunUntil([view] { return view->IsHdrPanelShown(); }, 3000);
        return view->IsHdrPanelShown() ? view : nullptr;
    }
    // Chooses a lighting in the panel's context menu as a user does: a
    // right click on the panel.
    static bool ChooseInPanel(wxWindow* panel, const std::vector<std::string>& path)
    {
        return OpenAndChoose(
            [panel] {
                wxMouseEvent right(wxEVT_RIGHT_DOWN);
                right.SetPosition(Middle(panel));
                right.SetEventObject(panel);
                panel->GetEventHandler()->ProcessEvent(right);
                wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, panel->GetId(), panel->ClientToScreen(Middle(panel)));
                menu.SetEventObject(panel);
                panel->GetEventHandler()->ProcessEvent(menu);
            },
            path);
    }
};

TEST_F(SampleLiveRender, EachLightingOfTheLiveRenderDrawsTheStoneInThePanel)
{
    SceneView* view = LiveScene();
    ASSERT_NE(view, nullptr);
    wxWindow* panel = view->GetHdrPanel()->GetWnd();
    EXPECT_EQ(panel->GetSize(), view->GetClientSize());
    std::vector<std::string> messages;
    SetMessageBoxPresenter([&messages](const std::string& text, const std::string&, int style) {
        messages.push_back(text);
        return DefaultButton(style);
    });
    for (const auto& [command, name] : kLightings) {
        SCOPED_TRACE(name);
        messages.clear();
        ASSERT_TRUE(ChooseInPanel(panel, {"Lighting", name}));
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(view->GetCamera()->lightingType, SceneFrame2::LightingPresetOf(command));
        EXPECT_TRUE(view->IsHdrPanelShown());
        const wxImage shown = PanelPicture(panel);
        const std::string picture = Keep(shown, std::string("live-") + std::to_string(command));
        EXPECT_GT(UnlikeBackground(shown).count, 2000) << picture;
    }
    SetMessageBoxPresenter(nullptr);
    // The panel's click made the scene the active one; the live render
    // ends with another render mode, and the panel goes.
    EXPECT_EQ(workspace_->GetSceneManager()->GetActiveScene(), view);
    // The scene menu's HDR item says the panel shows, and cannot take it
    // away from the live render.
    wxUpdateUIEvent update(CMD_HDR_RENDERING);
    frame_->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetChecked());
    EXPECT_FALSE(update.GetEnabled());
    view->SetViewParameter(1, Scene(0)->GetViewParameter(1));
    view->Refresh();
    EXPECT_TRUE(RunUntil([view] { return !view->IsHdrPanelShown(); }, 3000));
    EXPECT_FALSE(panel->IsShown());
}

// The planning sample planned by the engine, opened in the running
// viewer: the tree lists each rough's solution and scene 4 traces the
// selected Brilliant.
class PlannedSampleShown : public SampleFirstUse {
protected:
    std::string ProjectPath() override
    {
        const std::string path = ::testing::TempDir() + "PlannedShown.mmd";
        double masses[2] = {};
        EXPECT_TRUE(planned_sample::WritePlannedPlanningSample(path, masses));
        rich_project::ClearWorkspace();
        return path;
    }
};

TEST_F(PlannedSampleShown, TheTreeListsEachSolutionAndSceneFourDrawsTheBrilliant)
{
    int solutions = 0;
    TraverseTreeItems(
        [](TreeItem* item, void* out) { *static_cast<int*>(out) += dynamic_cast<SolutionTreeItem*>(item) != nullptr; },
        workspace_->GetDocument()->GetTreeModel()->GetRootItem(), &solutions);
    EXPECT_EQ(solutions, 2);
    Command(32902);  // work mode 5
    ASSERT_EQ(workspace_->GetCurrentWorkMode(), 5);
    ASSERT_TRUE(SelectDiamond());
    SceneView* view = Scene(3);
    ASSERT_NE(view, nullptr);
    const wxImage shown = Drawn(view);
    ASSERT_TRUE(shown.IsOk());
    const std::string picture = Keep(shown, "planned-scene-4");
    const wxImage inside = shown.GetSubImage(wxRect(wxPoint(3, 3), shown.GetSize() - wxSize(6, 6)));
    const Unlike stone = UnlikeBackground(inside);
    const int span = std::min(inside.GetWidth(), inside.GetHeight()) / 5;
    EXPECT_GT(stone.count, 400) << picture;
    EXPECT_GT(stone.box.width, span) << picture;
    EXPECT_GT(stone.box.height, span) << picture;
}

TEST_F(SampleLiveRender, TheLiveRenderShowsTheInclusionUntilItIsHidden)
{
    SceneView* view = LiveScene();
    ASSERT_NE(view, nullptr);
    wxWindow* panel = view->GetHdrPanel()->GetWnd();
    const wxImage with = PanelPicture(panel);
    // Hidden as a plug-in hides it, through the inclusion automation; the
    // changed inclusions reach the scenes as the model's event.
    void* face = nullptr;
    ASSERT_TRUE(workspace_->GetAutomation()->GetInterface(IID_IVitrelInclusionAutomation, &face));
    auto* inclusions = static_cast<IVitrelInclusionAutomation*>(face);
    ASSERT_GT(inclusions->GetInclusionCount(), 0);
    IAutomation3DInclusion* inclusion = inclusions->GetInclusion(0);
    ASSERT_NE(inclusion, nullptr);
    ASSERT_TRUE(inclusion->SetHidden(true));
    workspace_->BroadcastEvent(769, 0);
    const wxImage without = PanelPictureWhen(panel, [&with](const wxImage& p) { return Differing(with, p) > 200; });
    EXPECT_GT(Differing(with, without), 200) << Keep(with, "live-inclusion") << " " << Keep(without, "live-hidden");
    // Shown again, it is drawn again: the same picture (which also shows
    // that neither reading was covered).
    ASSERT_TRUE(inclusion->SetHidden(false));
    workspace_->BroadcastEvent(769, 0);
    const wxImage again = PanelPictureWhen(panel, [&with](const wxImage& p) { return Differing(with, p) < 50; });
    EXPECT_LT(Differing(with, again), 50) << Keep(with, "live-inclusion") << " " << Keep(again, "live-shown-again");
    inclusion->Release();  // the root lends its inclusion automation without a reference
}

// Turns the wheel once over a window (down or up) as the X server reports
// it: a scroll event the toolkit dispatches to the window's widget.
bool TurnWheel(wxWindow* window, bool down)
{
    // The toolkit's scroll event record.
    struct ScrollEvent {
        int type;
        void* window;
        signed char sendEvent;
        uint32_t time;
        double x, y;
        unsigned state;
        int direction;
        void* device;
        double xRoot, yRoot, deltaX, deltaY;
        unsigned isStop : 1;
    };
    auto find = [](const char* name) { return dlsym(RTLD_DEFAULT, name); };
    auto newEvent = reinterpret_cast<ScrollEvent* (*)(int)>(find("gdk_event_new"));
    auto freeEvent = reinterpret_cast<void (*)(ScrollEvent*)>(find("gdk_event_free"));
    auto setDevice = reinterpret_cast<void (*)(ScrollEvent*, void*)>(find("gdk_event_set_device"));
    auto display = reinterpret_cast<void* (*)()>(find("gdk_display_get_default"));
    auto seat = reinterpret_cast<void* (*)(void*)>(find("gdk_display_get_default_seat"));
    auto pointer = reinterpret_cast<void* (*)(void*)>(find("gdk_seat_get_pointer"));
    auto dispatch = reinterpret_cast<void (*)(ScrollEvent*)>(find("gtk_main_do_event"));
    auto ref = reinterpret_cast<void* (*)(void*)>(find("g_object_ref"));
    void* target = window->GTKGetDrawingWindow();
    if (!newEvent || !freeEvent || !setDevice || !display || !seat || !pointer || !dispatch || !ref || !target)
        return false;
    constexpr int GDK_SCROLL = 31, SCROLL_UP = 0, SCROLL_DOWN = 1;
    ScrollEvent* event = newEvent(GDK_SCROLL);
    event->window = ref(target);
    event->sendEvent = 1;
    event->time = 0;
    event->x = window->GetClientSize().x / 2;
    event->y = window->GetClientSize().y / 2;
    const wxPoint root = window->ClientToScreen(wxPoint(int(event->x), int(event->y)));
    event->xRoot = root.x;
    event->yRoot = root.y;
    event->direction = down ? SCROLL_DOWN : SCROLL_UP;
    setDevice(event, pointer(seat(display())));
    dispatch(event);
    freeEvent(event);
    return true;
}

// ---- The unlocked parametric panel in a short window ----

// The unlocked panel's page scrolled by the wheel, in a window short
// enough for its rows to scroll, then resized and maximised: the toolkit
// accepts every size and the rows are drawn.
TEST_F(SampleFirstUse, TheUnlockedParametricPanelScrollsAndResizesWithoutComplaints)
{
    Command(32902);
    ASSERT_TRUE(SelectDiamond());
    ASSERT_NE(UnlockedTable(), nullptr);
    auto* panel = dynamic_cast<CParametricPanel*>(workspace_->FindPanel(PANEL_PARAMETRIC));
    ASSERT_NE(panel, nullptr);
    CParamPage* page = panel->GetSheet()->GetParamPage(0);
    ASSERT_NE(page, nullptr);
    // The frame is given back as it was found: other tests judge scenes
    // of its size.
    struct Restore {
        wxFrame* frame;
        const bool maximised = frame->IsMaximized();
        const wxRect rect = frame->GetRect();
        ~Restore()
        {
            frame->Maximize(false);
            RunUntil([this] { return !frame->IsMaximized(); }, 3000);
            frame->SetSize(rect);
            RunUntil([this] { return frame->GetSize() == rect.GetSize(); }, 3000);
            if (maximised) {
                frame->Maximize(true);
                RunUntil([this] { return frame->IsMaximized(); }, 3000);
            }
            RunUntil([] { return false; }, 100);
        }
    } const restore{frame_};
    ToolkitComplaints complaints;
    if (frame_->IsMaximized())
        frame_->Maximize(false);
    frame_->SetSize(1100, 600);
    RunUntil([this] { return frame_->GetSize() == wxSize(1100, 600); }, 3000);
    RunUntil([] { return false; }, 200);
    ASSERT_GT(page->GetVirtualSize().y, page->GetClientSize().y) << "the rows fit: nothing to scroll";
    // The wheel as the toolkit has it from the X server: scroll events of
    // the pointer on the page's window.
    for (int turn = 0; turn < 3; ++turn) {
        const wxPoint before = page->GetViewStart();
        // Down twice, up once: the page stays scrolled.
        ASSERT_TRUE(TurnWheel(page, turn < 2));
        RunUntil([&] { return page->GetViewStart() != before; }, 1000);
        EXPECT_NE(page->GetViewStart(), before) << "turn " << turn;
    }
    frame_->SetSize(1000, 560);
    RunUntil([this] { return frame_->GetSize() == wxSize(1000, 560); }, 3000);
    frame_->SetSize(1100, 600);
    RunUntil([this] { return frame_->GetSize() == wxSize(1100, 600); }, 3000);
    frame_->Maximize(true);
    RunUntil([this] { return frame_->IsMaximized() && frame_->GetSize().x > 1100; }, 3000);
    RunUntil([] { return false; }, 300);
    std::string said;
    for (const std::string& message : complaints.messages)
        said += message + "\n";
    EXPECT_TRUE(complaints.messages.empty()) << said;
    // Each shown row's value on the screen: its text drawn, not a blank.
    // Other test programs' windows may cover the frame for a moment: it
    // is raised and read again until every row shows or a while passes.
    std::vector<CParamBand*> shown;
    for (CParamBand* band : panel->GetBinder().Bands())
        if (band->IsBandShown() && band->GetParent() == page->GetRows() && band->IsShownOnScreen())
            shown.push_back(band);
    std::vector<std::string> blank;
    for (int attempt = 0; attempt < 20; ++attempt) {
        frame_->Raise();
        RunUntil([] { return false; }, 50);
        blank.clear();
        for (CParamBand* band : shown) {
            const wxImage drawn = OnScreen(band);
            if (app_->IsOneColour(drawn))
                blank.push_back(band->GetLabelControl()->GetLabel().utf8_string() + " " + Keep(drawn, "parameter-row"));
        }
        if (blank.empty())
            break;
    }
    for (const std::string& row : blank)
        ADD_FAILURE() << "blank row " << row;
    const size_t rows = shown.size();
    EXPECT_GT(rows, 3u);
}

// ---- Closing an edited project ----

// Presses Ctrl+Q in a top window as the keyboard does: through the
// toolkit's accelerators of the window's menus. False without them.
bool PressCtrlQ(wxWindow* window)
{
    using Activate = int (*)(void*, unsigned, unsigned);
    auto activate = reinterpret_cast<Activate>(dlsym(RTLD_DEFAULT, "gtk_accel_groups_activate"));
    constexpr unsigned KEY_Q = 0x071, CONTROL = 1u << 2;
    return activate && activate(window->GetHandle(), KEY_Q, CONTROL);
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The viewer of a program of its own (this one, started again for this
// test alone): it opens the project VT_CLOSE_PROJECT, unlocks the cut
// parameters, steps "t" up, presses Ctrl+Q and answers the question whether
// to save with VT_CLOSE_ANSWER (save, discard or cancel). What it met goes
// to VT_CLOSE_RESULT, one "key=value" a line; then the program ends.
class SampleClosedByCtrlQ : public SampleFirstUse {
protected:
    std::string ProjectPath() override { return std::getenv("VT_CLOSE_PROJECT"); }
    void SetUp() override
    {
        if (!std::getenv("VT_CLOSE_PROJECT") || !std::getenv("VT_CLOSE_ANSWER") || !std::getenv("VT_CLOSE_RESULT"))
            GTEST_SKIP() << "started by SampleFirstUse.CtrlQAsksBeforeItDropsAnEditedSolution only";
        SampleFirstUse::SetUp();
    }
};

TEST_F(SampleClosedByCtrlQ, EditsAndPressesCtrlQ)
{
    const std::string answer = std::getenv("VT_CLOSE_ANSWER");
    std::ofstream result(std::getenv("VT_CLOSE_RESULT"));
    Command(32902);
    ASSERT_TRUE(SelectDiamond());
    CParamBand* table = UnlockedTable();
    ASSERT_NE(table, nullptr);
    result << "before=" << table->GetText().utf8_string() << "\n";
    for (int i = 0; i < 3; ++i)
        table->GetSpin()->Step(true);
    RunUntil([] { return false; }, 30);
    result << "edited=" << table->GetText().utf8_string() << "\n";
    result << "modified=" << workspace_->GetDocument()->IsModified() << "\n";
    std::vector<std::string> questions;
    SetMessageBoxPresenter([&](const std::string& text, const std::string&, int style) {
        if ((style & 0xF) != MB_YESNOCANCEL)
            return DefaultButton(style);
        questions.push_back(text);
        return int(answer == "save" ? IDYES : answer == "discard" ? IDNO : IDCANCEL);
    });
    const wxWeakRef<wxWindow> frame(frame_);
    result << "pressed=" << PressCtrlQ(frame_) << "\n";
    const auto closed = [&] { return !frame || frame->IsBeingDeleted() || wxTheApp->IsScheduledForDestruction(frame); };
    RunUntil(closed, answer == "cancel" ? 300 : 5000);
    result << "questions=" << questions.size() << "\n";
    for (const std::string& question : questions)
        result << "question=" << question << "\n";
    result << "closed=" << closed() << "\n";
    result << "documents=" << wxDocManager::GetDocumentManager()->GetDocuments().GetCount() << "\n";
    result << "end=1\n";
    result.close();
    // The program ends here, as the viewer does once its window is gone.
    std::fflush(nullptr);
    ::_exit(0);
}

// What the started viewer wrote, by key (the last line of a key wins).
std::map<std::string, std::string> CloseRun(const std::string& project, const std::string& answer,
                                            const std::string& resultPath)
{
    std::vector<std::string> env;
    for (char** at = environ; *at; ++at)
        if (std::strncmp(*at, "VT_CLOSE_", 9) != 0 && std::strncmp(*at, "GTEST_", 6) != 0)
            env.emplace_back(*at);
    env.push_back("VT_CLOSE_PROJECT=" + project);
    env.push_back("VT_CLOSE_ANSWER=" + answer);
    env.push_back("VT_CLOSE_RESULT=" + resultPath);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe", filter = "--gtest_filter=SampleClosedByCtrlQ.EditsAndPressesCtrlQ";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    std::map<std::string, std::string> keys;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        ADD_FAILURE() << "the viewer could not be started again";
        return keys;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << answer << ": status " << status;
    std::istringstream lines(FileBytes(resultPath));
    for (std::string line; std::getline(lines, line);)
        if (const size_t equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    return keys;
}

// Ctrl+Q on a project whose cut was edited asks whether to save it: "Yes"
// writes a project that opens with the edit, "Cancel" keeps the viewer
// open, "No" leaves the file as it was.
TEST_F(SampleFirstUse, CtrlQAsksBeforeItDropsAnEditedSolution)
{
    vt_test::TempFolder folder;
    const std::string saved = folder.file("Stone.vtr");
    ASSERT_TRUE(workspace_->GetDocument()->OnSaveDocument(wxString::FromUTF8(saved)));
    const std::string original = FileBytes(saved);
    ASSERT_FALSE(original.empty());
    for (const char* answer : {"cancel", "discard", "save"}) {
        SCOPED_TRACE(answer);
        const std::string project = folder.file(std::string(answer) + ".vtr");
        std::filesystem::copy_file(saved, project);
        std::map<std::string, std::string> met = CloseRun(project, answer, folder.file(std::string(answer) + ".txt"));
        ASSERT_EQ(met["end"], "1") << "the started viewer did not reach Ctrl+Q";
        EXPECT_NE(met["edited"], met["before"]);
        EXPECT_EQ(met["modified"], "1");
        EXPECT_EQ(met["pressed"], "1");
        ASSERT_EQ(met["questions"], "1");
        EXPECT_EQ(met["question"], "Save changes to " + std::string(answer) + ".vtr?");
        EXPECT_EQ(met["closed"], std::string(answer) == "cancel" ? "0" : "1");
        EXPECT_EQ(met["documents"], std::string(answer) == "cancel" ? "1" : "0");
        if (std::string(answer) != "save") {
            EXPECT_TRUE(FileBytes(project) == original) << "the file changed";
            continue;
        }
        EXPECT_FALSE(FileBytes(project) == original) << "the file is as it was";
        // Opened again, the project shows the edited value.
        ASSERT_NE(app_->GetDocTemplate()->OpenDocumentFile(project), nullptr);
        RunUntil([] { return false; }, 50);
        Command(32902);
        ASSERT_TRUE(SelectDiamond());
        auto* panel = dynamic_cast<CParametricPanel*>(workspace_->FindPanel(PANEL_PARAMETRIC));
        ASSERT_NE(panel, nullptr);
        std::string shown;
        RunUntil(
            [&] {
                for (CParamBand* band : panel->GetBinder().Bands())
                    if (band->IsBandShown() && band->GetLabelControl() && band->GetLabelControl()->GetLabel() == "t")
                        shown = band->GetText().utf8_string();
                return shown == met["edited"];
            },
            2000);
        EXPECT_EQ(shown, met["edited"]);
    }
}

}  // namespace sample_first_use_test
