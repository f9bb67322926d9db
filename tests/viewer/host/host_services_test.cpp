// The host services of the automation root: the workspace, layout and
// messenger faces, the panel factory, the progress bar, the optics tables,
// the wait box, the rough import and the rough windows; and faces a plug-in
// keeps past the workspace or the root.

#include "DialogTestSupport.h"
#include "TestPanels.h"

#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "api/KavemObjects.h"
#include "viewer/automation/AutoSceneManager.h"
#include "viewer/automation/DiamondAutomation.h"
#include "viewer/automation/InclusionAutomation.h"
#include "viewer/automation/ModelAutomation.h"
#include "viewer/automation/PhotoAutomation.h"
#include "viewer/automation/RecyclerAutomation.h"
#include "viewer/automation/HostEvents.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/HostServices.h"
#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/RoughWindow.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/scene/Scene2DDraw.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/dialogs/SmallDialogs.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/gauge.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <memory>

namespace {

// Gives each test a fresh workspace, its automation root and the host faces, but no document:
// tests call OpenDocument at the point where they need one, so the refusals without a document can
// be checked first.
class HostServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = std::make_unique<ListeningWorkSpace>();
        root_ = Work()->GetAutomation();
        InstallHostAutomation(root_);
    }
    // The document was made on the workspace and has to go before it. Deleting null is harmless
    // for tests that open none.
    void TearDown() override
    {
        delete document_;
        workspace_.reset();
    }
    WorkSpace* Work() const { return workspace_->Get(); }
    // Asks the root for a face and returns null if it refuses. The cast from void* is unchecked,
    // so Face must be the interface that id names. The pointer is borrowed: a test that wants to
    // hold the face calls AddRef itself.
    template <class Face>
    Face* Row(const GUID& id)
    {
        void* out = nullptr;
        return root_->GetInterface(id, &out) ? static_cast<Face*>(out) : nullptr;
    }
    void OpenDocument() { document_ = new CVitrelDoc(Work()); }
    // A cube rough (6 sides) under the tree's top item.
    Kavem::KavemModel* AddModel()
    {
        // Needs an open document, because the new model is announced to the document's tree model
        // by hand, through the same observer call that takes the engine's "created" message.
        Kavem::KavemModel* engine = Kavem::KavemModel::make();
        std::unique_ptr<POLYHEDRON> rough(vt_test::MakeCube(1.0));
        engine->setModelFigure(6, rough.get(), nullptr);
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(engine);
        document_->GetTreeModel()->ObserverFace()->OnUpdate(nullptr, created);
        // The message is needed just for the call above, so its reference is given back at once.
        created->Release();
        return engine;
    }
    // Event codes that reached the listening panel, in order. Tests clear the list right before
    // the step they check, as earlier steps leave codes in it.
    std::vector<int>& Events() { return workspace_->Panel()->events; }

    std::unique_ptr<ListeningWorkSpace> workspace_;
    // Borrowed from the workspace and not released here; it is valid as long as workspace_ is.
    CVitrelAutomation* root_ = nullptr;
    CVitrelDoc* document_ = nullptr;
};

// ---- Workspace face -------------------------------------------------------------

TEST_F(HostServicesTest, WorkspaceFaceWithoutDocumentWritesAndChangesNothing)
{
    auto* face = Row<IVitrelWorkSpaceAuto>(IID_IVitrelWorkSpaceAuto);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetVersion(), 2);
    vt_test::TempFolder folder;
    const std::string path = folder.file("None.vtr");
    EXPECT_FALSE(face->SaveDocument(path.c_str()));
    // A refused save must not leave an empty file behind either.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(face->SetModeState(10));
    // No work mode yet: the zero id, state 0, nothing to set.
    auto* layout = Row<IVitrelAutoLayout>(IID_IVitrelAutoLayout);
    // The zero answers below hold only while no work mode is selected, hence the precondition.
    ASSERT_EQ(Work()->GetCurrentWorkMode(), -1);
    const GUID none = layout->GetCurrentWorkMode();
    EXPECT_TRUE(none == GUID{});
    EXPECT_EQ(layout->GetModeState(), 0);
    EXPECT_EQ(layout->GetModeSubState(), 0);
    EXPECT_FALSE(face->SetModeState(3));
    ASSERT_EQ(Work()->SetWorkMode(1), 1);
    // 10 is refused with and without a work mode, so it is the value that is out of range. State 3
    // was refused above for want of a mode and is accepted now.
    EXPECT_FALSE(face->SetModeState(10));
    EXPECT_TRUE(face->SetModeState(3));
    EXPECT_EQ(Work()->GetLayout()->GetModeState(), 3);
    // Host event 14 is answered (true) and finds nothing to mark.
    EXPECT_TRUE(Work()->BroadcastEvent(HOST_EVENT_DOCUMENT_CHANGED, 0));
    EXPECT_EQ(Work()->GetDocument(), nullptr);
    // No photo manager without a document.
    EXPECT_FALSE(face->AddPhotoFile("/nonexistent/a.jpg"));
    EXPECT_FALSE(face->OpenDocument("/nonexistent/a.vtr"));
}

TEST_F(HostServicesTest, HostEvent14MarksTheOpenDocumentModified)
{
    OpenDocument();
    ASSERT_EQ(Work()->GetDocument(), document_);
    EXPECT_FALSE(document_->IsModified());
    EXPECT_TRUE(Work()->BroadcastEvent(HOST_EVENT_DOCUMENT_CHANGED, 0));
    EXPECT_TRUE(document_->IsModified());
    auto* face = Row<IVitrelWorkSpaceAuto>(IID_IVitrelWorkSpaceAuto);
    // Closing clears the modified mark but does not delete the document object: it is still read
    // on the next line and deleted in TearDown.
    EXPECT_TRUE(face->CloseDocuments());
    EXPECT_FALSE(document_->IsModified());
}

// Photo files and folders go to the open document's photo manager face.
TEST_F(HostServicesTest, PhotoFilesGoToTheDocumentsPhotoManager)
{
    // SetUp installs the host faces only; this test also needs the photo manager's.
    InstallModelAutomation(root_);
    auto* face = Row<IVitrelWorkSpaceAuto>(IID_IVitrelWorkSpaceAuto);
    vt_test::TempFolder folder;
    const std::string bmp = folder.file("a.bmp");
    // Makes a real 8 x 6 picture file. The item is released before the import, so the photo added
    // later can come from nothing but the file.
    CPhotoItem* photo = CreatePhotoItem();
    ASSERT_TRUE(photo->CreateRgb24(8, 6));
    ASSERT_TRUE(photo->SaveBmp(bmp.c_str()));
    photo->Release();
    EXPECT_FALSE(face->AddPhotoFile(bmp.c_str()));  // no document, no photo manager
    OpenDocument();
    EXPECT_TRUE(face->AddPhotoFile(bmp.c_str()));
    EXPECT_FALSE(face->AddPhotoFile(folder.file("missing.bmp").c_str()));
    auto* manager = Row<IVitrelPhotoManager>(IID_IVitrelPhotoManager);
    ASSERT_NE(manager, nullptr);
    // One photo and not two: the missing file was refused without adding an item.
    EXPECT_EQ(document_->GetPhotoCount(manager->GetCurrentSetIndex()), 1);
}

TEST_F(HostServicesTest, WorkModesAreSelectedById)
{
    auto* face = Row<IVitrelWorkSpaceAuto>(IID_IVitrelWorkSpaceAuto);
    auto* layout = Row<IVitrelAutoLayout>(IID_IVitrelAutoLayout);
    ASSERT_NE(layout, nullptr);
    ASSERT_GE(Work()->GetWorkModeCount(), 2);
    // The test assigns this id itself, so that it knows which one to look for; selecting by it
    // must end at index 1.
    const GUID second = MakeGuid("{9A0B1C2D-3E4F-4051-8627-38495A6B7C8D}");
    Work()->GetWorkMode(1)->id = second;
    EXPECT_TRUE(face->SelectWorkMode(&second));
    EXPECT_EQ(Work()->GetCurrentWorkMode(), 1);
    const GUID got = layout->GetCurrentWorkMode();
    EXPECT_EQ(std::memcmp(&got, &second, sizeof got), 0);
    const GUID unknown = MakeGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    // Both faces refuse an id that no work mode carries.
    EXPECT_FALSE(face->SelectWorkMode(&unknown));
    EXPECT_FALSE(layout->SetWorkModeById(&unknown));
}

// ---- Panel factory ------------------------------------------------------------------

TEST_F(HostServicesTest, UnknownPanelIdGivesNullAndNoWindow)
{
    auto* factory = Row<IVitrelCustomPanelFactory>(IID_IVitrelCustomPanelFactory);
    ASSERT_NE(factory, nullptr);
    void* asked = nullptr;
    // QueryInterface follows the COM manner, where 0 means success.
    EXPECT_EQ(factory->QueryInterface(&IID_IVitrelCustomPanelFactory, &asked), 0);
    EXPECT_EQ(asked, factory);
    const GUID unknown = MakeGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    // Without a display no window can be created, so the refusal is checked with a null parent and
    // the test ends there.
    if (!DialogAppRunning()) {
        EXPECT_EQ(factory->CreatePanel(&unknown, nullptr), nullptr);
        return;
    }
    auto* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    EXPECT_EQ(factory->CreatePanel(&unknown, parent), nullptr);
    EXPECT_TRUE(parent->GetChildren().empty());
    // wxWidgets destroys top-level windows with a delay, so the test waits for the frame to be
    // gone before it ends.
    DestroyAndWait(parent);
}

// ---- Layout face ----------------------------------------------------------------------

TEST_F(HostServicesTest, LayoutStillBusyAfterEvent10RefusesEverySetter)
{
    auto* layout = Row<IVitrelAutoLayout>(IID_IVitrelAutoLayout);
    ASSERT_NE(layout, nullptr);
    CVitrelLayout* own = Work()->GetLayout();
    // States can be set only within a work mode, so one is selected before states 2 and 5 are
    // stored as the values to preserve.
    ASSERT_EQ(Work()->SetWorkMode(1), 1);
    // Mode 1 is current, so the mode asked for below is mode 0. It gets an id of its own here to
    // make the later refusal due to the busy layout and not to an unknown id.
    Work()->GetWorkMode(0)->id = MakeGuid("{9A0B1C2D-3E4F-4051-8627-38495A6B7C8D}");
    ASSERT_TRUE(layout->SetModeStateGuarded(2));
    ASSERT_TRUE(layout->SetModeSubStateGuarded(5));
    const int mode = Work()->GetCurrentWorkMode();
    const GUID other = Work()->GetWorkMode(mode == 0 ? 1 : 0)->id;
    own->SetBusy(true);
    Events().clear();
    EXPECT_FALSE(layout->SetModeStateGuarded(4));
    EXPECT_FALSE(layout->SetModeSubStateGuarded(7));
    EXPECT_FALSE(layout->SetWorkModeById(&other));
    EXPECT_EQ(layout->GetModeState(), 2);
    EXPECT_EQ(layout->GetModeSubState(), 5);
    EXPECT_EQ(Work()->GetCurrentWorkMode(), mode);
    // Each of the three refused setters announced the busy layout once before giving up.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), HOST_EVENT_LAYOUT_BUSY), 3);

    // An owner that ends its work on event 10 lets the setter go on.
    struct Ender : IOnMessageListener {
        CVitrelLayout* layout;
        bool OnMessage(int, const GUID*, intptr_t) override
        {
            // Runs inside the setter's broadcast, so the layout is already free when the setter
            // looks again.
            layout->SetBusy(false);
            return true;
        }
    } ender;
    ender.layout = own;
    const GUID busy = EventCodeToMessageGuid(HOST_EVENT_LAYOUT_BUSY);
    // Listens on all channels but for this one message, so other broadcasts do not end the busy
    // state.
    root_->GetMessageCenter()->AddListener(&ender, CHANNEL_ALL, &busy);
    EXPECT_TRUE(layout->SetModeStateGuarded(4));
    EXPECT_EQ(layout->GetModeState(), 4);
    // The layout is free now, so this refusal is due to the value: 10 is no valid state here
    // either.
    EXPECT_FALSE(layout->SetModeStateGuarded(10));
    // The listener lives on the stack and must be removed before it goes out of scope, or the
    // message centre would keep a dangling pointer.
    root_->GetMessageCenter()->RemoveListenerEverywhere(&ender);
}

// ---- Progress ------------------------------------------------------------------------

// Records the filled paths of a 2D pass over a bitmap of the view's size.
class FillRecorder final : public PathOnlyDC {
public:
    // The base class pointer leads to this object's own bitmap, which gives the drawing code the
    // view size. A copy would still point to the bitmap of the first object.
    FillRecorder(int width, int height) : bitmap_(width, height) { bitmap = &bitmap_; }
    bool Path(const std::vector<ScenePointF>& points, const ScenePen*, const SceneBrush* brush, bool) override
    {
        // A path without a brush is recorded with colour 0, so it still counts in the number of
        // fills.
        fills.push_back({brush ? brush->colour : 0, points});
        return true;
    }
    struct Fill {
        SceneColour colour;
        std::vector<ScenePointF> points;
    };
    std::vector<Fill> fills;

private:
    OverlayBitmap bitmap_;
};

TEST_F(HostServicesTest, ProgressChecksItsRangeAndJoinsTheScenesOnce)
{
    auto* progress = Row<IVitrelSceneProgress>(IID_IVitrelSceneProgress);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->SetProgressRange(5, 5));
    // The refused range 5 to 5 changed nothing: the initial range still runs from 0 to 100, so 101
    // and -1 fail and 100 is accepted.
    EXPECT_FALSE(progress->SetProgressPosition(101));
    EXPECT_FALSE(progress->SetProgressPosition(-1));
    EXPECT_TRUE(progress->SetProgressPosition(100));
    // The number of tools is taken before the bar is shown, because the scenes may already have
    // tools of their own.
    CVitrelAutoSceneManager* scenes = root_->GetSceneManagerFace();
    const size_t before = scenes->ToolCount();
    EXPECT_TRUE(progress->ShowProgress("a", "b"));
    EXPECT_TRUE(progress->ShowProgress("a", "b"));
    // Showing twice adds one tool, and a single HideProgress removes it; hiding again is still
    // answered with true.
    EXPECT_EQ(scenes->ToolCount(), before + 1);
    EXPECT_EQ(scenes->FindSceneTool(IID_IVitrelSceneProgress) != 0, true);
    EXPECT_TRUE(progress->HideProgress());
    EXPECT_TRUE(progress->HideProgress());
    EXPECT_EQ(scenes->ToolCount(), before);

    // A plug-in holding the bar makes every further request fail.
    progress->AddRef();
    EXPECT_EQ(Row<IVitrelSceneProgress>(IID_IVitrelSceneProgress), nullptr);
    progress->Release();
    EXPECT_EQ(Row<IVitrelSceneProgress>(IID_IVitrelSceneProgress), progress);
}

TEST_F(HostServicesTest, ProgressFillsTheBandUpToThePosition)
{
    // The drawing side is not part of the interface, so the test goes to the class behind the
    // face.
    auto* progress = static_cast<CSceneProgressTool*>(Row<IVitrelSceneProgress>(IID_IVitrelSceneProgress));
    ASSERT_NE(progress, nullptr);
    struct Case {
        int minimum, maximum, position;
        float end;  // of the green part, for a view 200 wide
    };
    // The band runs from 10% to 90% of the width, 20 to 180, so it is 160 wide. Position 5 in -10
    // to 10 is 15 / 20 = 0.75 of the way, and 20 + 0.75 * 160 = 140.
    for (const Case& c : {Case{0, 100, 100, 180.0f}, Case{0, 100, 50, 100.0f}, Case{0, 100, 0, 20.0f},
                          Case{-10, 10, 5, 140.0f}}) {
        ASSERT_TRUE(progress->SetProgressRange(c.minimum, c.maximum));
        ASSERT_TRUE(progress->SetProgressPosition(c.position));
        // A new recorder for each case, so the fills of earlier positions are not counted again.
        FillRecorder dc(200, 100);
        CVitrel2DSceneDraw draw(&dc, nullptr, nullptr);
        progress->ToolFace()->GetCustomDraw()->Draw2D(&draw);
        // Even at position 0 both parts are drawn; the second then has no width and ends at 20.
        // The band must come first, since the later fill is painted over it.
        ASSERT_EQ(dc.fills.size(), 2u);
        EXPECT_EQ(dc.fills[0].colour, CSceneProgressTool::BAND_COLOUR);
        EXPECT_EQ(dc.fills[1].colour, CSceneProgressTool::FILL_COLOUR);
        // Compares the extent of the outline, so the test does not depend on the corner at which
        // the path starts.
        float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
        for (const ScenePointF& p : dc.fills[0].points) {
            lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
            lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
        }
        EXPECT_FLOAT_EQ(lowX, 20.0f);
        EXPECT_FLOAT_EQ(highX, 180.0f);
        EXPECT_FLOAT_EQ(lowY, 90.0f);
        EXPECT_FLOAT_EQ(highY, 95.0f);
        float end = -1e9f;
        for (const ScenePointF& p : dc.fills[1].points)
            end = std::max(end, p.x);
        EXPECT_NEAR(end, c.end, 1e-3) << c.position;
    }
}

// ---- Optics --------------------------------------------------------------------------

TEST_F(HostServicesTest, OpticsTablesAreTheBuiltInSets)
{
    auto* manager = Row<IVitrelHardwareInfoManager>(IID_IVitrelHardwareInfoManager);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetOpticsTraits(8), nullptr);
    // The index is unsigned, so -1 arrives as 0xFFFFFFFF and must be refused as too large.
    EXPECT_EQ(manager->GetOpticsTraits(static_cast<uint32_t>(-1)), nullptr);
    // Sets 0 and 1 have equal contents but are separate objects.
    IMicroscopeOpticsTraits* a = manager->GetOpticsTraits(0);
    IMicroscopeOpticsTraits* b = manager->GetOpticsTraits(1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    ASSERT_EQ(a->GetTraitCount(), b->GetTraitCount());
    for (int i = 0; i < a->GetTraitCount(); ++i) {
        EXPECT_EQ(a->GetTable1()[i], b->GetTable1()[i]);
        EXPECT_EQ(a->GetTable2()[i], b->GetTable2()[i]);
        EXPECT_EQ(a->GetTable3()[i], b->GetTable3()[i]);
    }
    // Objects from GetOpticsTraits carry a reference for the caller and have to be released,
    // unlike the faces that Row returns.
    a->Release();
    b->Release();
    IMicroscopeOpticsTraits* third = manager->GetOpticsTraits(3);
    EXPECT_EQ(third->GetTraitCount(), 9);
    EXPECT_EQ(third->GetTable3()[0], 35.58718861);
    third->Release();
    IMicroscopeOpticsTraits* sixth = manager->GetOpticsTraits(6);
    EXPECT_EQ(sixth->GetTable2()[1], 100.0);
    // Near 0.037 neighbouring doubles are about 7e-18 apart, so this tolerance allows for a
    // difference in the last bit and no more.
    EXPECT_NEAR(sixth->GetTable2()[11], 0.2546 / 6.812, 1e-17);
    sixth->Release();
}

// ---- Messenger -------------------------------------------------------------------------

TEST_F(HostServicesTest, MessengerRefusesHighCodesAndPostsMessage1041)
{
    auto* messenger = Row<IVitrelAutoMessenger>(IID_IVitrelAutoMessenger);
    ASSERT_NE(messenger, nullptr);
    Events().clear();
    // Codes from 0x7F00 up are refused before anything is broadcast, as the empty event list
    // shows.
    EXPECT_FALSE(messenger->SendEvent(0x7F00, 1));
    EXPECT_FALSE(messenger->SendEvent(0xFFFFFFFF, 1));
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(messenger->SendEvent(0x0501, 1));
    EXPECT_EQ(Events(), std::vector<int>{0x0501});

    struct Window : wxEvtHandler {
        // QueueEvent takes ownership of the event in wxWidgets, so this replacement has to delete
        // it. It records the contents at once, which spares the test a running event loop.
        void QueueEvent(wxEvent* event) override
        {
            // Other kinds of events may arrive here as well; they are dropped without being
            // recorded.
            if (auto* host = dynamic_cast<HostMessageEvent*>(event))
                posted.push_back({host->message(), host->wParam(), host->lParam()});
            delete event;
        }
        struct Posted {
            int message;
            uintptr_t wParam;
            intptr_t lParam;
        };
        std::vector<Posted> posted;
    } window;
    wxEvtHandler* previous = GetMainWindow();
    SetMainWindow(&window);
    // A messenger of the test's own, made after SetMainWindow so that the recorder is already the
    // main window when it is constructed.
    CVitrelAutoMessenger* own = new CVitrelAutoMessenger(Work()->GetRef(), root_->GetRef());
    EXPECT_TRUE(own->PostEvent(0x7A11, 42));
    ASSERT_EQ(window.posted.size(), 1u);
    EXPECT_EQ(window.posted[0].message, WM_HOST_EVENT);
    EXPECT_EQ(window.posted[0].wParam, 0x7A11u);
    EXPECT_EQ(window.posted[0].lParam, 42);
    // The recorder is a local object, so the former main window is put back before the test ends.
    SetMainWindow(previous);
    EXPECT_FALSE(own->PostEvent(1, 0));  // the window is no longer the main window
    own->Release();
}

// ---- Wait box -------------------------------------------------------------------------

TEST_F(HostServicesTest, WaitBoxHidesItsBarForAnEmptyRangeAndShowsItForAPosition)
{
    if (!DialogAppRunning())
        GTEST_SKIP() << "no display";
    auto* box = Row<IVitrelWaitbox>(IID_IVitrelWaitbox);
    ASSERT_NE(box, nullptr);
    // The test keeps this box to the end, so it takes a reference, which the last Release gives
    // back.
    box->AddRef();
    auto* other = Row<IVitrelWaitbox>(IID_IVitrelWaitbox);
    EXPECT_NE(other, box);  // a new box for each request
    // Taking a reference and giving it back disposes of the second box, which nothing else uses.
    if (other) {
        other->AddRef();
        other->Release();
    }
    auto* own = static_cast<CVitrelWaitbox*>(box);
    EXPECT_EQ(box->Show("Caption", "Working..."), 1);
    wxDialog* window = own->Dialog()->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetId(), 494);
    auto* bar = dynamic_cast<wxGauge*>(window->FindWindow(CInfoDlg::ID_BAR));
    ASSERT_NE(bar, nullptr);
    // Show alone opens the window without its bar; the bar appears with the first position.
    EXPECT_FALSE(bar->IsShown());
    EXPECT_TRUE(box->SetRange(0, 100));
    EXPECT_EQ(box->SetPos(50), 1);
    EXPECT_TRUE(bar->IsShown());
    // 50 in the range 0 to 100 is a share of 0.5.
    EXPECT_NEAR(own->Dialog()->BarShare(), 0.5, 1e-9);
    // A range without extent hides the bar, but that does not last: the next SetPos brings it back
    // even though the range is still 0 to 0.
    EXPECT_TRUE(box->SetRange(0, 0));
    EXPECT_FALSE(bar->IsShown());
    EXPECT_EQ(box->SetPos(3), 1);
    EXPECT_TRUE(bar->IsShown());
    EXPECT_TRUE(box->Hide());
    // Hide keeps the window object, so it can still be asked whether it is shown.
    EXPECT_FALSE(window->IsShown());
    box->Release();
}

// ---- Rough import ------------------------------------------------------------------------

TEST_F(HostServicesTest, SetRoughInstallsCopiesOfTheSecondAsKinds654)
{
    void* out = nullptr;
    // The rough import is off by default: the root refuses its face until EnableSetRough turns it
    // on.
    EXPECT_FALSE(root_->GetInterface(IID_IVitrelSetRough, &out));
    ASSERT_TRUE(EnableSetRough(root_, true));
    auto* setRough = Row<IVitrelSetRough>(IID_IVitrelSetRough);
    ASSERT_NE(setRough, nullptr);
    // Edge 2 instead of the model's own 1, so the volume check below can tell the new rough from
    // the old one.
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(2.0));
    EXPECT_FALSE(setRough->SetRough(nullptr, cube.get(), nullptr));  // no document
    OpenDocument();
    // From here on the document and the model exist, so the next two refusals are due to the
    // arguments alone.
    Kavem::KavemModel* engine = AddModel();
    EXPECT_FALSE(setRough->SetRough(nullptr, nullptr, nullptr));
    POLYHEDRON empty;
    EXPECT_FALSE(setRough->SetRough(&empty, nullptr, nullptr));  // no sides: missing

    CommandCounter window;
    wxEvtHandler* previous = GetMainWindow();
    SetMainWindow(&window);
    Events().clear();
    // An empty first polyhedron counts as not given, so the second one supplies the figure.
    EXPECT_TRUE(setRough->SetRough(&empty, cube.get(), nullptr));
    SetMainWindow(previous);
    EXPECT_EQ(window.commands, std::vector<int>{COMMAND_ROUGH_INSTALLED});
    std::vector<int> rough;
    // Other events may be sent along with these, so the rest is filtered out; the order of the two
    // still counts.
    for (int code : Events())
        if (code == HOST_EVENT_ROUGH_CHANGED || code == HOST_EVENT_ROUGH_INSTALLED)
            rough.push_back(code);
    EXPECT_EQ(rough, (std::vector<int>{HOST_EVENT_ROUGH_CHANGED, HOST_EVENT_ROUGH_INSTALLED}));
    for (uint32_t kind : {6u, 5u, 4u}) {
        // MakeModelPolyhedron returns a new object that belongs to the caller. The cube passed in
        // is still owned by this test, as its volume is read for the comparison.
        std::unique_ptr<POLYHEDRON> installed(MakeModelPolyhedron(GetObjectGeometricModel(engine, kind), false));
        ASSERT_TRUE(installed) << kind;
        EXPECT_EQ(installed->sideCount, 6) << kind;
        EXPECT_NEAR(installed->volume(), cube->volume(), 1e-9) << kind;
    }
    // Still held by a plug-in: the root forgets it, the answer says so.
    setRough->AddRef();
    EXPECT_FALSE(EnableSetRough(root_, false));
    EXPECT_FALSE(root_->GetInterface(IID_IVitrelSetRough, &out));
    setRough->Release();
    // The outside reference has been given back, so turning the import off is now answered with
    // true.
    EXPECT_TRUE(EnableSetRough(root_, false));
}

// ---- Rough windows -------------------------------------------------------------------------

TEST_F(HostServicesTest, RoughWindowsAreAddedOnSidesOfThePolishedCopy)
{
    auto* windows = Row<IVitrelRoughWindows>(IID_IVitrelRoughWindows);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->GetWindowCount(), 0);
    EXPECT_FALSE(windows->AddWindow(0));  // no document
    OpenDocument();
    AddModel();
    CVitrelModel* model = document_->GetModel();
    POLYHEDRON* polished = model->GetPolishedCopy();
    // The windows refer to sides of this copy by index, so the valid indices are 0 to 5.
    ASSERT_NE(polished, nullptr);
    ASSERT_EQ(polished->sideCount, 6);
    Events().clear();
    EXPECT_FALSE(windows->AddWindow(6));
    // A refused window must not announce a change.
    EXPECT_TRUE(Events().empty());
    ASSERT_TRUE(windows->AddWindow(5));
    EXPECT_EQ(Events(), std::vector<int>{HOST_EVENT_ROUGH_WINDOWS});
    EXPECT_EQ(windows->GetWindowCount(), 1);
    EXPECT_TRUE(windows->HasSide(0));
    EXPECT_EQ(windows->GetSideIndex(0, 0), 5);
    // The second slot gives the second side of a window; -1 says there is none.
    EXPECT_EQ(windows->GetSideIndex(0, 1), -1);
    EXPECT_EQ(windows->GetWindowState(0), 0);
    // Index 1 does not exist, yet the state is 0, the same as for the plain window before it.
    // HasSide is what tells the two apart.
    EXPECT_EQ(windows->GetWindowState(1), 0);
    EXPECT_FALSE(windows->HasSide(1));
    RoughWindowRecord* first = model->GetRoughWindow(0);
    // The window carries its own copy of the side's normal, which lets the test overwrite it below
    // without touching the polyhedron.
    EXPECT_EQ(first->sideNormal.x, polished->sides[5].plane.normal.x);
    EXPECT_EQ(first->figure->GetMode(), 3);

    // Depth 250 on the normal (0, 0, 1) through (0, 0, 2).
    first->sideNormal = DEVORU(0, 0, 1);
    first->sidePoint = DEVORU(0, 0, 2);
    first->depth = 250;
    PLANE plane;
    ASSERT_TRUE(windows->GetWindowPlane(0, &plane));
    EXPECT_DOUBLE_EQ(plane.normal.z, 1.0);
    // The depth counts in thousandths: 250 moves the plane by 0.25 along the normal, from z = 2 to
    // z = 2.25. With normal * point + d = 0 that gives d = -2.25.
    EXPECT_DOUBLE_EQ(plane.d, -2.25);
    // A normal this short gives no usable direction, so the plane is refused.
    first->sideNormal = DEVORU(0, 0, 0.05);
    EXPECT_FALSE(windows->GetWindowPlane(0, &plane));

    struct StateCase {
        uint8_t visible;
        int32_t side, second;
        int state;
    };
    // A hidden window is in state 1 whatever its other fields say. A visible one gives -1 for the
    // side number -1, and otherwise its second number: 7 in one case, 0 in the other.
    for (const StateCase& c : {StateCase{0, 5, 7, 1}, StateCase{1, 5, 7, 7}, StateCase{1, -1, 0, -1},
                               StateCase{1, 2, 0, 0}}) {
        first->visible = c.visible;
        first->header1 = c.side;
        first->header2 = c.second;
        EXPECT_EQ(windows->GetWindowState(0), c.state);
    }
    first->firstValue = 1.5;
    first->secondValue = -2.5;
    double a = 0, b = 0;
    ASSERT_TRUE(windows->GetWindowValues(0, &a, &b));
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, -2.5);

    ASSERT_TRUE(windows->AddWindow(3));
    Events().clear();
    // Removing closes the gap: the window on side 3 moves from index 1 to 0, and index 1 is then
    // out of range. The pointer named first belongs to the removed window and is not used again.
    EXPECT_TRUE(windows->RemoveWindow(0));
    EXPECT_EQ(Events(), std::vector<int>{HOST_EVENT_ROUGH_WINDOWS});
    EXPECT_EQ(windows->GetSideIndex(0, 0), 3);
    EXPECT_FALSE(windows->RemoveWindow(1));
}

TEST_F(HostServicesTest, RoughWindowToolIsListedButNotASceneTool)
{
    // Made directly and not through the root's list, so the test holds the reference and releases
    // it.
    CRoughWindowTool* tool = static_cast<CRoughWindowTool*>(MakeRoughWindowTool(root_));
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->IsRegistered());  // the root refuses the switches
    EXPECT_EQ(root_->GetSceneManagerFace()->FindSceneTool(TOOL_ROUGH_WINDOWS), 0);
    tool->Release();

    // The program's roots list it after the plug-ins' tools.
    CVitrelAutomation::SetHostToolMaker(&MakeRoughWindowTool);
    // The maker is a static setting that takes effect while a root is being created. It is set
    // around this one constructor and cleared right after, so the workspaces of other tests are
    // not affected.
    auto other = std::make_unique<WorkSpace>();
    CVitrelAutomation::SetHostToolMaker(nullptr);
    const auto& tools = other->GetAutomation()->Tools();
    ASSERT_FALSE(tools.empty());
    EXPECT_TRUE(tools.back().id == TOOL_ROUGH_WINDOWS);
    // The tool is listed without a name.
    EXPECT_EQ(tools.back().name, "");
}

// ---- Faces kept past their owners -----------------------------------------------------------

// A plug-in keeps each face (one reference) and uses it after the
// workspace and its root are gone: every answer is the "none" answer. The
// workspace's memory is overwritten once it is freed (a face reading it
// would see garbage, not a plausible workspace).
TEST(HostFacesKeptTest, FacesKeptPastTheWorkspaceAnswerAsWithoutOne)
{
    // Static storage with placement new: the bytes still belong to the test after the workspace is
    // destroyed, so they can be overwritten, which would not be allowed with memory given back to
    // the heap.
    alignas(WorkSpace) static unsigned char storage[sizeof(WorkSpace)];
    WorkSpace* work = new (storage) WorkSpace();
    CVitrelAutomation* root = work->GetAutomation();
    InstallHostAutomation(root);
    root->AddRef();  // a plug-in keeps the root too
    ASSERT_TRUE(EnableSetRough(root, true));
    // Fetches a face without taking a reference; the AddRef calls below do that, and they must
    // come before the workspace goes.
    auto take = [&](const GUID& id) {
        void* out = nullptr;
        EXPECT_TRUE(root->GetInterface(id, &out));
        return out;
    };
    auto* face = static_cast<IVitrelWorkSpaceAuto*>(take(IID_IVitrelWorkSpaceAuto));
    auto* layout = static_cast<IVitrelAutoLayout*>(take(IID_IVitrelAutoLayout));
    auto* messenger = static_cast<IVitrelAutoMessenger*>(take(IID_IVitrelAutoMessenger));
    auto* factory = static_cast<IVitrelCustomPanelFactory*>(take(IID_IVitrelCustomPanelFactory));
    auto* windows = static_cast<IVitrelRoughWindows*>(take(IID_IVitrelRoughWindows));
    auto* setRough = static_cast<IVitrelSetRough*>(take(IID_IVitrelSetRough));
    auto* progress = static_cast<IVitrelSceneProgress*>(take(IID_IVitrelSceneProgress));
    auto* box = static_cast<IVitrelWaitbox*>(take(IID_IVitrelWaitbox));
    face->AddRef();
    layout->AddRef();
    messenger->AddRef();
    factory->AddRef();
    windows->AddRef();
    setRough->AddRef();
    progress->AddRef();
    box->AddRef();
    // Objects made with new start with one reference for their creator, so these have no AddRef
    // but do have a Release at the end.
    auto* inclusions = new CVitrelInclusionAutomation(work);
    auto* solutions = new CVitrelSolutionAutomation(work);
    auto* recycler = new CVitrelRecylcerAutomation(work);
    auto* document = new CVitrelDoc(work);
    auto* photos = new CVitrelPhotoManager(work, document);
    // The document goes before its workspace, as in TearDown; the photo manager that was made with
    // it stays.
    delete document;
    // An object made by placement new needs an explicit destructor call, since delete would try to
    // free static storage.
    work->~WorkSpace();
    std::memset(storage, 0xA5, sizeof storage);

    // A complete cube, so that SetRough cannot be refused merely for a missing polyhedron.
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1.0));
    const GUID id = MakeGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    PLANE plane;
    struct Case {
        const char* what;
        std::function<bool()> answersNone;
    };
    // Most entries expect a refusal, zero or null. Progress, wait box and batch mode need no
    // workspace for their answers and still report success, and AddFile reports failure with a
    // nonzero code.
    const Case cases[] = {
        {"SaveDocument", [&] { return !face->SaveDocument("/nonexistent/x.vtr"); }},
        {"CloseDocuments", [&] { return !face->CloseDocuments(); }},
        {"SelectWorkMode", [&] { return !face->SelectWorkMode(&id); }},
        {"SetModeState", [&] { return !face->SetModeState(1); }},
        {"AddPhotoFile", [&] { return !face->AddPhotoFile("/nonexistent/a.jpg"); }},
        {"GetCurrentWorkMode", [&] {
             const GUID got = layout->GetCurrentWorkMode();
             return got == GUID{};
         }},
        {"GetModeState", [&] { return layout->GetModeState() == 0; }},
        {"SetModeStateGuarded", [&] { return !layout->SetModeStateGuarded(1); }},
        {"SendEvent", [&] { return !messenger->SendEvent(1, 0); }},
        {"SendEventToTarget", [&] { return !messenger->SendEventToTarget(&id, 1, 0); }},
        {"CreatePanel", [&] { return factory->CreatePanel(&id, nullptr) == nullptr; }},
        {"GetWindowCount", [&] { return windows->GetWindowCount() == 0; }},
        {"AddWindow", [&] { return !windows->AddWindow(0); }},
        {"GetWindowPlane", [&] { return !windows->GetWindowPlane(0, &plane); }},
        {"SetRough", [&] { return !setRough->SetRough(cube.get(), nullptr, nullptr); }},
        {"ShowProgress", [&] { return progress->ShowProgress("a", "b") && progress->SetProgressPosition(5); }},
        {"SetPos", [&] { return box->SetPos(5) == 1; }},
        {"GetInclusionCount", [&] { return inclusions->GetInclusionCount() == 0; }},
        {"SetBatchMode", [&] { return inclusions->SetBatchMode(true) && inclusions->SetBatchMode(false); }},
        {"GetStonePolyhedron", [&] { return inclusions->GetStonePolyhedron() == nullptr; }},
        {"GetSolutionCount", [&] { return solutions->GetSolutionCount() == 0; }},
        {"GetActiveDiamond", [&] { return solutions->GetActiveDiamond() == nullptr; }},
        {"Restore", [&] { return !recycler->Restore(0); }},
        {"GetSetCount", [&] { return photos->GetSetCount() == 0; }},
        {"AddFile", [&] { return photos->AddFile("/nonexistent/a.bmp") != 0; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.answersNone()) << c.what;
    void* out = nullptr;
    // The root knows that its workspace is gone and hands out no more faces, not even the optics
    // manager.
    EXPECT_EQ(root->GetWorkSpace(), nullptr);
    EXPECT_FALSE(root->GetInterface(IID_IVitrelWaitbox, &out));
    EXPECT_FALSE(root->GetInterface(IID_IVitrelHardwareInfoManager, &out));
    // The root is released before the faces, so their own Release calls must work without the
    // test's hold on it.
    root->Release();
    photos->Release();
    recycler->Release();
    solutions->Release();
    inclusions->Release();
    box->Release();
    progress->Release();
    setRough->Release();
    windows->Release();
    factory->Release();
    messenger->Release();
    layout->Release();
    face->Release();
}

}  // namespace
