// The camera panels of the station on sysdeck's screen in memory: the
// import of a project exported by another scanner (its browser, its two
// warnings and the figures it moves), the "Zoom factor" panel and the
// "Alternate camera basis" panel with the re-based current scene.
#include "FigurePanelsSupport.h"

#include "Device/PanelPositions.h"
#include "Device/StationTables.h"
#include "Photo/CameraRefresh.h"
#include "Photo/ExportBasis.h"
#include "Photo/ScannerImport.h"
#include "Photo/SceneBasis.h"
#include "Photo/ScenePanels.h"
#include "Photo/ScenePhotoCommands.h"
#include "Photo/ZoomSystem.h"
#include "Device/StationBasis.h"
#include "document/FigureTypes.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "document/Project.h"
#include "document/SystemRegistry.h"
#include "mainlib/Events.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/desktop/MenuActions.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/station/AlternateBasisPanel.h"
#include "ui/station/ScannerImportDialog.h"
#include "ui/station/ZoomFactorPanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ValuesPanel.h"

#include "TempFolder.h"
#include "TerminalText.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace station_camera_panels_test {
namespace {

using Values = std::array<double, 6>;

// Exercises the station's camera panels on real project files, menus and global settings. For the
// import, writeFile saves a project, importByMenu chooses it as a user would, and newFigures finds
// what arrived by comparing the figures now linked to FiguresRoot with those present when the
// fixture was built. A file gets its export basis from the live setting that ExportSetting points
// to, so writeFile changes that setting for the time of the save. The zoom and alternate basis
// tests change global camera state, whose starting values are taken in SetUp and written back in
// TearDown.
double* ExportSetting()
{
    return static_cast<double*>(RegistryValue("Export basis"));
}

class StationCameraPanels : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterFigureTypes();
        ForgetFileBrowserMemory();
        InstallMenuActions();
        // The setting is copied through this pointer next, so the test stops here if the registry
        // has no such value.
        ASSERT_NE(ExportSetting(), nullptr);
        std::memcpy(saved_.data(), ExportSetting(), sizeof(double) * saved_.size());
        // Comes before the lines below, since the current zoom entry is used without a null check.
        CreateZoomSystem();
        magnification_ = GetCurrentZoomEntry()->magnification;
        GetZoomFactor(&factor_);
        alternate_ = AlternateCameraBasis;
        // Drops text printed earlier, so that a test reads only its own lines.
        vt_test::TakeTerminalText();
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        // Deletes the figures an import left under the root; those that were there before the test
        // stay.
        for (OBJECT* figure : LinkTargets(&FiguresRoot))
            if (std::find(figuresBefore_.begin(), figuresBefore_.end(), figure) == figuresBefore_.end())
                delete figure;
        std::memcpy(ExportSetting(), saved_.data(), sizeof(double) * saved_.size());
        // Null when the test has removed the zoom system. This has to come before the system is
        // cleared below, as the entry goes with it.
        if (ZOOM_ENTRY* zoom = GetCurrentZoomEntry())
            zoom->magnification = magnification_;
        SetZoomSystem(nullptr);
        SetZoomFactor(factor_);
        AlternateCameraBasis = alternate_;
        SetCurrentObject(nullptr);
        ForgetFileBrowserMemory();
        vt_test::TakeTerminalText();
    }

    // A project file of cube figures at the shifts, with a station settings
    // record whose export basis is values unless there is none.
    std::string writeFile(const char* name, const Values* values, const std::vector<DEVORU>& shifts)
    {
        const std::string path = folder_.file(name);
        OBJECT holder;
        std::vector<OBJECT*> made;
        for (const DEVORU& shift : shifts)
            made.push_back(figure_panels::CubeFigure(1, shift.x, shift.y, shift.z));
        if (values) {
            // The live setting holds the file's values from before the settings record is made
            // until the save is done, so the record carries them whichever of the two steps reads
            // them.
            std::memcpy(ExportSetting(), values->data(), sizeof(double) * values->size());
            made.push_back(new SYSTEM_REGISTRY(0));
        }
        // Linking the objects to the local holder makes them the content of the saved project.
        for (OBJECT* o : made)
            LinkObjects(&holder, o);
        EXPECT_TRUE(SaveProjectObjectsAs(&holder, path.c_str(), 0));
        // The originals go once they are saved, so the figures a test later finds as new can only
        // come from the file.
        for (OBJECT* o : made)
            delete o;
        // Goes back to saved_, not to what the setting held on entry; a test that wants another
        // basis of its own must change saved_ too.
        std::memcpy(ExportSetting(), saved_.data(), sizeof(double) * saved_.size());
        return path;
    }
    // Every record but the station settings' overwritten past its tag.
    static void damageFigures(const std::string& path)
    {
        const int fd = OpenProjectFile(path.c_str());
        ASSERT_GE(fd, 0);
        // The directory tells where each record lies, so it is read before the file is opened
        // again for writing.
        std::vector<ObjectDirectoryEntry> entries;
        ASSERT_TRUE(ReadProjectDirectory(fd, entries, nullptr));
        ::close(fd);
        const int out = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(out, 0);
        // The settings record is spared so that the export basis still reads and the import gets
        // as far as loading. Records of 8 bytes or less are skipped.
        for (const ObjectDirectoryEntry& e : entries)
            if (static_cast<int>(e.typeCode) != SYSTEM_REGISTRY_CODE && e.size > 8) {
                // The first 4 bytes and the length stay as they were: a record of 100 bytes gets
                // 96 junk bytes from its offset + 4. The directory therefore still fits the file.
                const std::vector<unsigned char> junk(e.size - 4, 0xFF);
                ASSERT_EQ(::pwrite(out, junk.data(), junk.size(), e.fileOffset + 4), static_cast<ssize_t>(junk.size()));
            }
        ::close(out);
    }
    static FILE_BROWSER* browser()
    {
        // The first open browser, or null when there is none; tests use null to see that the
        // dialog has closed.
        auto open = desktop_test::OpenPanels<FILE_BROWSER>();
        return open.empty() ? nullptr : open.front();
    }
    // Import/Export > "Import data from another scanner (MMD)...", then the
    // file chosen as a user does.
    void importByMenu(const std::string& path)
    {
        MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 10, 10);
        ASSERT_NE(menu, nullptr);
        auto* sub = dynamic_cast<SUBMENU_ITEM*>(menu->findItem("Import/Export"));
        ASSERT_NE(sub, nullptr);
        MENU* items = sub->openSubmenu();
        ASSERT_NE(items, nullptr);
        MENU_ITEM* entry = items->findItem("Import data from another scanner (MMD)...");
        ASSERT_NE(entry, nullptr);
        // The entry must be enabled before it is clicked.
        EXPECT_FALSE(entry->itemFlags & MENU_ITEM_DISABLED);
        EXPECT_NE(entry->tipText, nullptr);
        entry->click();
        CloseAllPopupMenus();
        FILE_BROWSER* b = browser();
        ASSERT_NE(b, nullptr) << "no import browser";
        EXPECT_STREQ(b->getTitle(), "Import project");
        b->setFolderText(vt_test::StoredPath(folder_.path()).c_str());
        b->selectType(0);
        // The folder is already set, so only the name after the last slash is chosen.
        b->choose(path.substr(path.find_last_of('/') + 1));
        b->accept();
    }
    std::vector<FIGURE_ENTRY*> newFigures() const
    {
        std::vector<FIGURE_ENTRY*> out;
        // Other objects may be linked to the root as well, so IsFigure is asked before the cast.
        for (OBJECT* o : LinkTargets(&FiguresRoot))
            if (std::find(figuresBefore_.begin(), figuresBefore_.end(), o) == figuresBefore_.end() && IsFigure(o))
                out.push_back(static_cast<FIGURE_ENTRY*>(o));
        return out;
    }

    // The export setting as SetUp found it, unless a test replaces it; writeFile copies it back
    // after each save.
    Values saved_{};
    double magnification_ = 0;
    double factor_ = 0;
    BASIS alternate_;
    // Taken when the fixture is constructed, before SetUp, so it holds only figures that are older
    // than the test.
    std::vector<OBJECT*> figuresBefore_ = LinkTargets(&FiguresRoot);
    vt_test::TempFolder folder_;
};

TEST_F(StationCameraPanels, AFileWithoutTheExportBasisIsRefusedAndOpensNothing)
{
    // Null values leave the settings record out, which is what makes the file one without an
    // export basis.
    const std::string path = writeFile("Plain.mmd", nullptr, {DEVORU(1, 0, 0)});
    importByMenu(path);
    // Comparing the whole list shows that this warning is the only one.
    EXPECT_EQ(MessageLines(), std::vector<std::string>{ScannerImportNoBasisText});
    EXPECT_EQ(browser(), nullptr) << "the dialog closes after the warning";
    EXPECT_TRUE(newFigures().empty());
}

TEST_F(StationCameraPanels, AProjectThatDoesNotLoadIsReportedAndChangesNothing)
{
    const Values values{10, 0, 0, 1, 2, 3};
    const std::string path = writeFile("Damaged.mmd", &values, {DEVORU(1, 0, 0)});
    damageFigures(path);
    BASIS read;
    // Shows that the basis is readable, so the warning below must come from the loading and not
    // from a missing basis.
    ASSERT_TRUE(ReadProjectExportBasis(path.c_str(), read)) << "the settings record still reads";
    importByMenu(path);
    EXPECT_EQ(MessageLines(), std::vector<std::string>{ScannerImportLoadFailedText});
    EXPECT_EQ(browser(), nullptr);
    EXPECT_TRUE(newFigures().empty());
    // A file that does not exist gives the same result as one without a basis, since no basis can
    // be read from it.
    EXPECT_EQ(ImportScannerProject(folder_.file("Missing.mmd").c_str()), SCANNER_IMPORT_NO_BASIS);
}

TEST_F(StationCameraPanels, EveryPlacedFigureIsMovedByTheImportTransform)
{
    // This station's own export basis, and the other scanner's in the file.
    const Values own{0, 0, 90, 0, 0, 1};
    std::memcpy(ExportSetting(), own.data(), sizeof(double) * own.size());
    // Written to saved_ as well because writeFile copies saved_ back into the setting; otherwise
    // the import would run with the earlier basis and not with this one.
    std::memcpy(saved_.data(), own.data(), sizeof(double) * own.size());
    const Values other{30, 0, 0, 5, 0, 0};
    const std::string path = writeFile("Other.mmd", &other, {DEVORU(1, 0, 0), DEVORU(0, 2, 0)});
    BASIS otherBasis;
    MakeExportBasis(otherBasis, other.data());
    const BASIS transform = ScannerImportTransform(otherBasis);
    // The transform: E_own^-1 after E_other.
    const CONFORM ownInverse = ~static_cast<const CONFORM&>(GetExportBasis());
    // Two bases are compared by what they do to points: the origin shows the shift, and (1, 2, 3)
    // also brings in rotation and scale.
    for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, 2, 3)}) {
        // The point goes through the other scanner's basis first and then through the inverse of
        // this station's.
        const DEVORU want = ownInverse(otherBasis(p)), got = transform(p);
        EXPECT_NEAR(want.x, got.x, 1e-9);
        EXPECT_NEAR(want.y, got.y, 1e-9);
        EXPECT_NEAR(want.z, got.z, 1e-9);
    }
    EXPECT_EQ(transform.flags & 1, 1);

    importByMenu(path);
    // The text after the check is evaluated only when it fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(MessageLines().empty()) << MessageLines().front();
    const std::vector<FIGURE_ENTRY*> figures = newFigures();
    ASSERT_EQ(figures.size(), 2u);
    for (FIGURE_ENTRY* f : figures) {
        BASIS placed;
        f->getBasis(placed);
        // A cube's placement was a shift (1, 0, 0) or (0, 2, 0).
        const DEVORU origin = placed(DEVORU(0, 0, 0));
        // Where the two cubes' centres must land: their old shifts put through the transform.
        const DEVORU a = transform(DEVORU(1, 0, 0)), b = transform(DEVORU(0, 2, 0));
        // The order in which the figures arrive is not assumed, so each one is measured against
        // both places and the nearer counts.
        const double da = abs(origin - a), db = abs(origin - b);
        EXPECT_LT(std::min(da, db), 1e-9) << "a figure not moved by the import transform";
    }
}

// The terminal's lines queued, as from another thread, while it lives.
class QueuedTerminal {
public:
    // The complement of the real main thread's id differs from it in every bit, so the calling
    // thread no longer passes for the main one and its lines are queued. The destructor puts the
    // real id back.
    QueuedTerminal() : saved_(GetTerminalQueue().mainThread()) { GetTerminalQueue().setMainThread(~saved_); }
    ~QueuedTerminal() { GetTerminalQueue().setMainThread(saved_); }
    // A copy would put the id back a second time, perhaps while the other object still needs its
    // own.
    QueuedTerminal(const QueuedTerminal&) = delete;
    QueuedTerminal& operator=(const QueuedTerminal&) = delete;

private:
    uint32_t saved_;
};

TEST_F(StationCameraPanels, TheZoomFactorPanelShowsTheFactorAndReportsOnlyATakenChange)
{
    // Panel 0 was last at (400, 300).
    DesktopWindow at(272, 292, 527, 547, "placed");
    // The window is 256 wide from 272, so its middle is at 400, and 292 is 8 above the 300 of the
    // stored point. The panel opened below must take the same box.
    SavePanelPosition(&at, 0);
    QueuedTerminal queued;
    GetCurrentZoomEntry()->magnification = 250;
    RefreshCameraGeometry();
    ZOOM_FACTOR_PANEL* panel = OpenZoomFactorPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "Zoom factor");
    const DesktopWindow* w = panel->getWindow();
    EXPECT_EQ((Gr_box{w->left, w->top, w->right, w->bottom}), (Gr_box{272, 292, 527, 547}));
    // Fields can also be found by name, and the name must lead to the same field as the member.
    EXPECT_EQ(panel->findValueField("currentValue"), panel->currentValue);
    EXPECT_DOUBLE_EQ(panel->systemValue->getValue(), 250);
    EXPECT_DOUBLE_EQ(panel->currentValue->getValue(), 250);
    // The new value starts from the current one, so the user edits it instead of typing from
    // nothing.
    EXPECT_DOUBLE_EQ(panel->newValue->getValue(), 250);
    EXPECT_TRUE(panel->currentValue->isReadOnly());
    EXPECT_FALSE(panel->newValue->isReadOnly());
    for (const char* label : {"scrSystem", "scrCurrent", "scrNew", "scrApply"})
        EXPECT_NE(panel->findControl(label), nullptr) << label;

    panel->newValue->setValue(300);
    panel->applyButton->click();
    EXPECT_DOUBLE_EQ(GetCurrentZoomEntry()->magnification, 300);
    double factor = 0;
    GetZoomFactor(&factor);
    // The factor is relative to a magnification of 100, so 300 gives 3.0.
    EXPECT_DOUBLE_EQ(factor, 3.0);
    // Both the old and the new magnification are named, with four decimals.
    EXPECT_EQ(vt_test::TakeTerminalText(), "Zoom factor was changed manually from 250.0000 to 300.0000\n");
    EXPECT_DOUBLE_EQ(panel->currentValue->getValue(), 300) << "event 7953 refreshed the panel";

    // Without a zoom the write is refused: nothing is printed.
    SetZoomSystem(nullptr);
    // Refreshing without a zoom must not fail: the system field shows text instead of a number.
    panel->refresh();
    EXPECT_EQ(std::string(panel->systemValue->getText()).rfind("n/a", 0), 0u) << panel->systemValue->getText();
    panel->newValue->setValue(123);
    // Called directly instead of through the button. With no zoom entry to take the 123, no change
    // may be reported.
    panel->apply();
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
}

// A scene with a basis, a photo and a record of its photo commands.
class CameraScene : public SCENE_PANEL {
public:
    // The photo and the basis are members handed out by address, so the tested code changes the
    // basis in place and the test reads it directly.
    OBJECT* getPicture() override { return &photo; }
    BASIS* getBasis() override { return &basis; }
    void refresh() override { ++refreshes; }
    // Only records the request, so the test can check the image and kind and that it came once.
    void photoCommand(OBJECT* image, int kind) override { commands.push_back({image, kind}); }
    int getValue(int id, int type, void* buffer) override
    {
        // The linked state comes from the flag, converted to the type the caller asks for; the
        // other ids go to the base class.
        if (id == SCENE_VALUE_LINKED) {
            const int v = linked ? 1 : 0;
            return ConvertPropertyValue(buffer, type, &v, PROPERTY_BOOL) ? 1 : 0;
        }
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    // Read when the linked scenes are rebuilt, so a change has no effect until RebuildLinkedScenes
    // runs.
    bool linked = true;
    OBJECT photo;
    BASIS basis{SPIN(DEVORU(0, 0, 1), 0.2), DEVORU(4, 5, 6), 1.5, 3};
    int refreshes = 0;
    std::vector<std::pair<OBJECT*, int>> commands;
};

OBJECT* gMovedScene = nullptr;
// Keeps only the last scene reported; the test clears it before each step to tell a new event from
// an old one.
void SceneBasisMoved(void*, void* scene) { gMovedScene = static_cast<OBJECT*>(scene); }

TEST_F(StationCameraPanels, ASetOfTheAlternateBasisRebasesTheCurrentSceneOnItsPhoto)
{
    // The road: "Tune hardware", "Tune: Alternate camera basis...".
    MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 10, 10);
    ASSERT_NE(menu, nullptr);
    auto* tune = dynamic_cast<SUBMENU_ITEM*>(menu->findItem("Tune hardware"));
    ASSERT_NE(tune, nullptr);
    MENU* sub = tune->openSubmenu();
    ASSERT_NE(sub, nullptr);
    MENU_ITEM* entry = sub->findItem("Tune: Alternate camera basis...");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->tipText, nullptr);
    entry->click();
    CloseAllPopupMenus();
    const auto open = desktop_test::OpenPanels<VALUES_PANEL>();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_STREQ(open.front()->getTitle(), "Alternate camera basis");
    CALLBACK_LIST* values = open.front()->source;
    // The panel edits this shared list, so setting a value on it below does the same as typing
    // into the panel.
    ASSERT_EQ(values, AlternateCameraBasisValues());

    // Both scenes are linked: the other one follows the re-based scene.
    CameraScene scene, linked;
    // Differs from the other scene in rotation, shift and scale, so an error in any of them would
    // change the relation checked below.
    linked.basis = BASIS(SPIN(DEVORU(0, 1, 0), -0.7), DEVORU(-3, 0, 2), 0.5, 3);
    const BASIS sceneBefore = scene.basis, linkedBefore = linked.basis;
    // The two scenes enter the list of linked scenes only here, after both have been built.
    RebuildLinkedScenes();
    ASSERT_EQ(LinkedSceneCount(), 2);
    const BASIS camera(SPIN(DEVORU(1, 0, 0), 0.5), DEVORU(1, -2, 3), 2.0, 1);
    // The camera's placement is found as a full basis linked to the photo; the new basis of the
    // scene is worked out from it.
    LinkObjects(&scene.photo, new FULL_BASIS(camera));
    SetCurrentObject(&scene);
    // The fixture is the listener's key, by which it is removed at the end.
    AddEventListener(SCENE_EVENT_BASIS_MOVED, this, &SceneBasisMoved);
    gMovedScene = nullptr;
    const double shift = 7.5;
    // Value 5 is the shift along x, and 0 means that it was taken.
    EXPECT_EQ(values->setValue(5, PROPERTY_DOUBLE, &shift), 0) << "Trans Ox";
    EXPECT_DOUBLE_EQ(AlternateCameraBasis.shift.x, 7.5);
    ASSERT_EQ(scene.commands.size(), 1u);
    EXPECT_EQ(scene.commands[0], (std::pair<OBJECT*, int>{nullptr, PHOTO_KIND_BASIS_CHANGED}));
    // The re-based scene takes the inverse of the camera's basis, so a camera scale of 2 gives the
    // scene a scale of 0.5.
    const CONFORM inverse = ~static_cast<const CONFORM&>(camera);
    EXPECT_NEAR(scene.basis.scale, inverse.scale, 1e-12);
    EXPECT_NEAR(scene.basis.shift.y, inverse.shift.y, 1e-12);
    EXPECT_EQ(scene.basis.flags, 0);
    EXPECT_EQ(gMovedScene, &scene);
    EXPECT_EQ(scene.refreshes, 1);
    // The relation between the two scenes is the one they had before.
    const CONFORM relation = CONFORM(linked.basis >> BASIS(~static_cast<const CONFORM&>(scene.basis), 0));
    // The same product as above, from the copies made before the change: the linked basis combined
    // with the inverse of the scene's.
    const CONFORM relationBefore =
        CONFORM(linkedBefore >> BASIS(~static_cast<const CONFORM&>(sceneBefore), 0));
    EXPECT_NEAR(relation.scale, relationBefore.scale, 1e-9);
    EXPECT_NEAR(relation.shift.x, relationBefore.shift.x, 1e-9);
    EXPECT_NEAR(relation.shift.y, relationBefore.shift.y, 1e-9);
    EXPECT_NEAR(relation.shift.z, relationBefore.shift.z, 1e-9);
    // The relation could not have held if only one scene had moved, but this shows directly that
    // the linked one did, in shift or in scale.
    EXPECT_GT(std::abs(linked.basis.shift.x - linkedBefore.shift.x) + std::abs(linked.basis.scale - linkedBefore.scale),
              1e-3)
        << "the linked scene moved";
    EXPECT_EQ(linked.refreshes, 1);
    // The linked scene is only moved and redrawn; the photo command goes to the re-based scene
    // alone.
    EXPECT_TRUE(linked.commands.empty());

    // A current object that is no scene panel is left alone.
    OBJECT other;
    SetCurrentObject(&other);
    gMovedScene = nullptr;
    // The value is still stored, as the result of 0 shows, but no scene is moved and no event is
    // sent.
    EXPECT_EQ(values->setValue(6, PROPERTY_DOUBLE, &shift), 0);
    EXPECT_EQ(gMovedScene, nullptr);
    EXPECT_EQ(scene.commands.size(), 1u);
    // Taken off before the fixture goes, because the listener list holds its address.
    RemoveEventListener(SCENE_EVENT_BASIS_MOVED, this);
    // The current object is a local of this test, so it must not stay current after the end.
    SetCurrentObject(nullptr);
    UnlinkFullBases(&scene.photo);
    // Both flags are cleared first, so the rebuild drops the two local scenes before they are
    // destroyed.
    scene.linked = linked.linked = false;
    RebuildLinkedScenes();  // no scene of this test stays listed
}

}  // namespace
}  // namespace station_camera_panels_test
