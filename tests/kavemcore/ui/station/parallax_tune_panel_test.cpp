// The parallax tune panel on sysdeck's screen in memory: opening, the
// zoom's fields, the undoable store of a zoom's caliber record, and the
// search on the simulated station (a block seen from a finite distance,
// or by an orthographic camera), also when stopped or closed mid-search.
#include "ScopedProgramDir.h"
#include "StationDesktopTest.h"
#include "TempFolder.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/PanelPositions.h"
#include "Device/StationTables.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "report/Sounds.h"
#include "scan/ContourStation.h"
#include "ui/desktop/UndoHistories.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/ParallaxTunePanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace parallax_tune_panel_test {
namespace {

// Runs the parallax tune panel against a zoom system and, for the searches, a simulated station,
// and checks what each button leaves behind. The fixture swaps in its own station tables, zoom
// system, sound player, camera hook and empty undo histories, all of them process-wide, and puts
// the tables, player and hook back afterwards. A search test loads the drivers first, then opens
// the panel, presses find and pumps the main loop, since the search ends some time after the
// press. Results are read from the panel's fields, the zoom's caliber record, the recorded sounds
// and the "Best:" line in the terminal.
std::mutex gSoundsLock;
std::vector<std::string> gSounds;
bool RecordSound(const char* path)
{
    std::lock_guard<std::mutex> hold(gSoundsLock);
    gSounds.emplace_back(path);
    return true;
}

int gRaised = 0;
// Counts calls only, so a test sets gRaised to 0 just before the action it measures.
void SettingsRaised(void*, void*)
{
    ++gRaised;
}

// Accepts without touching the structure it is given. That a hook is installed is what lets a
// search scan: with the hook cleared, the search ends without a "Best:" line.
bool Camera(STATION_CAMERA*)
{
    return true;
}

// The zoom system behind a stand-in that can refuse the caliber record's
// writes and answer any zoom index.
class ZoomStandIn : public FORWARDING_CALLBACK_LIST {
public:
    using FORWARDING_CALLBACK_LIST::FORWARDING_CALLBACK_LIST;
    // Replaces the answer only for a nonzero zoom asked for as PROPERTY_INT, with 0 as the success
    // code. With zoom = 7 the panel is told 7, while the wrapped system still has zoom 2 selected.
    int getValue(int id, int type, void* out) override
    {
        if (id == ZOOM_VALUE_ZOOM && zoom != 0 && type == PROPERTY_INT) {
            *static_cast<int*>(out) = zoom;
            return 0;
        }
        return FORWARDING_CALLBACK_LIST::getValue(id, type, out);
    }
    // A refusal is the nonzero result 1 and never reaches the wrapped system. Reads still pass
    // through, so caliber() can show that the stored record did not change.
    int setValue(int id, int type, const void* in) override
    {
        if (id == ZOOM_VALUE_SIZE_AND_BASE && refuse)
            return 1;
        return FORWARDING_CALLBACK_LIST::setValue(id, type, in);
    }
    int zoom = 0;  // 0: the zoom system's own
    bool refuse = false;
};

class ParallaxPanel : public station_test::StationDesktopTest {
protected:
    void SetUp() override
    {
        StationDesktopTest::SetUp();
        InitPhotoDevices();
        // Moved rather than copied, because the tables own their entries through unique_ptr.
        // TearDown moves them back.
        saved_ = std::move(GetStationTables());
        GetStationTables() = STATION_TABLES{};
        ResetStepTable(GetStationTables());
        // Each zoom gets its own size and base, so a value read from the wrong zoom shows up: zoom
        // 1 has 1 and 100, zoom 2 has 2 and 200, zoom 4 has 4 and 400.
        for (int i = 0; i < PARALLAX_ZOOMS; ++i) {
            GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
            GetStationTables().zooms.back()->zoomSize = 1 + i;
            GetStationTables().zooms.back()->cameraBase = 100 * (i + 1);
        }
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
        CreateZoomSystem();
        setZoom(2);
        // Cleared after the zoom is chosen, so that the undo and redo counts in the tests start
        // from 0.
        ClearUndoHistory();
        ClearRedoHistory();
        // This clear takes no lock, so it comes before the recorder is installed and can be
        // called.
        gSounds.clear();
        player_ = SetSoundPlayer(&RecordSound);
        hook_ = SetStationCameraHook(&Camera);
    }
    // The panels closed, then their searches waited for: a search holds
    // its panel's link until it has ended.
    void closePanels() override
    {
        // Copies of the links outlive the panels. Each copy counts as one owner, so a use_count
        // above 1 means that something else, a search still running, holds the link.
        std::vector<std::shared_ptr<TUNE_LINK>> links;
        for (PARALLAX_TUNE_PANEL* p : desktop_test::OpenPanels<PARALLAX_TUNE_PANEL>()) {
            links.push_back(p->link);
            PANEL::destroy(p);
        }
        CloseAllPopupMenus();
        EXPECT_TRUE(loop_test::PumpUntil(
            [&links] {
                for (const auto& l : links)
                    if (l.use_count() > 1)
                        return false;
                return true;
            },
            300));
    }
    void TearDown() override
    {
        // The base goes first, while this fixture's hook, player, zoom system and tables are still
        // in place. The tables come back last, after the zoom system has been dropped from its
        // slot.
        StationDesktopTest::TearDown();
        SetStationCameraHook(hook_);
        SetSoundPlayer(player_);
        ClearUndoHistory();
        ClearRedoHistory();
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
    }

    // The zoom system in the slot (a stand-in too); the slot keeps it.
    static COUNTED_CALLBACK_LIST* zoomSystem()
    {
        // The reference taken here is given back at once, so the pointer is borrowed: it is good
        // only while the slot keeps the object, and the slot must not be empty.
        COUNTED_CALLBACK_LIST* z = AcquireZoomSystem();
        z->release();
        return z;
    }
    static void setZoom(int zoom) { ASSERT_EQ(zoomSystem()->setValue(ZOOM_VALUE_ZOOM, PROPERTY_INT, &zoom), 0); }
    static ZOOM_SIZE_RECORD caliber(int zoom)
    {
        // The record is both question and answer: it goes in with its own size and the wanted
        // zoom, and comes back with that zoom's zoomSize and cameraBase.
        ZOOM_SIZE_RECORD r{PARALLAX_RECORD_SIZE, zoom, 3, 0, 0};
        EXPECT_EQ(zoomSystem()->getValue(ZOOM_VALUE_SIZE_AND_BASE, PROPERTY_POINTER, &r), 0);
        return r;
    }
    // The panel the opening added.
    static PARALLAX_TUNE_PANEL* open()
    {
        // Opening returns only 1, not the panel, so the new one is found as the panel missing from
        // the list taken before. This also works when other panels are already open.
        const auto before = desktop_test::OpenPanels<PARALLAX_TUNE_PANEL>();
        EXPECT_EQ(OpenParallaxTunePanel(), 1);
        for (PARALLAX_TUNE_PANEL* p : desktop_test::OpenPanels<PARALLAX_TUNE_PANEL>())
            if (std::find(before.begin(), before.end(), p) == before.end())
                return p;
        return nullptr;
    }
    static std::vector<std::string> sounds()
    {
        // Returns a copy made under the lock, so a test can look through it while sounds may still
        // be recorded.
        std::lock_guard<std::mutex> hold(gSoundsLock);
        return gSounds;
    }
    // The simulated station: motor 1 fast, the camera with the scene keys.
    void station(const std::string& camera)
    {
        const std::string path = folder_.write(
            "Drivers.ini",
            "Device= Engine Sim\nBeginData\nModule= SimStation.dll\nTimeScale= 100\nSpeed= 100000\n"
            "Rx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nEndData\nEndDevice\n"
            "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n" + camera +
            "\nEndData\nEndDevice\n");
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        // The command takes writable char pointers, so the path is copied into a string that lives
        // until the call returns.
        std::string file = path;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
        // Motor 1 must start at 0, because the tests recognise the end of a search by the motor
        // being back within 1e-6 of 0.
        const ENGINE_ITEM home{1, 0};
        ASSERT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
    }
    static double motor1()
    {
        // If the position can't be read and p stays NaN, every comparison with it is false, so a
        // wait for the motor to leave 0 or return to it can't end by mistake.
        double p = std::nan("");
        EngineGetPosition(1, &p);
        return p;
    }
    // The search's line: position 1, position 2 and the angle.
    static bool best(double out[3])
    {
        // The first line on which all three numbers convert wins. When no line fits, the result is
        // false and the values in out are not to be used.
        for (const std::string& line : loop_test::TerminalTexts())
            if (std::sscanf(line.c_str(), "Best: (%lf, %lf), angle %lf", &out[0], &out[1], &out[2]) == 3)
                return true;
        return false;
    }
    // Serves the main loop until done, for as long as a search may take
    // in a sanitizer's build.
    static bool wait(const std::function<bool()>& done) { return loop_test::PumpUntil(done, 300); }
    // Finds and waits until the search is over and motor 1 is back at 0.
    static bool search(PARALLAX_TUNE_PANEL* p)
    {
        p->onFind();
        // Both conditions are needed. The motor also stands at 0 before it sets off, but find is
        // disabled by then, which keeps the wait from ending too early.
        return wait([p] { return p->find->isEnabled() && std::fabs(motor1()) < 1e-6; });
    }

    STATION_TABLES saved_;
    SOUND_PLAYER player_ = nullptr;
    STATION_CAMERA_HOOK hook_ = nullptr;
    vt_test::TempFolder folder_;
};

// The block caliber seen edge-on: 5 mm wide, 20 mm deep, 8 mm high.
const char* const kBlock = "Block= 5 20 8\nViewDistance= 300\nZoom= 16";

TEST_F(ParallaxPanel, OpensCentredWithTheCurrentZoomsFieldsAndTheStoredCalibers)
{
    PARALLAX_TUNE_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    const DesktopWindow* w = p->getWindow();
    EXPECT_STREQ(p->getTitle(), "Tune paralax");
    // 184 is half of the width 368, which centres the panel on x. The right and bottom edges are
    // inclusive, hence the + 1 below: with x = 500 the panel covers 316 to 683, and 683 - 316 + 1
    // = 368.
    EXPECT_EQ(w->left, x - 184);
    EXPECT_EQ(w->top, y - 8);
    EXPECT_EQ(w->right - w->left + 1, 368);
    EXPECT_EQ(w->bottom - w->top + 1, 256);
    for (int n = 1; n <= PARALLAX_ZOOMS; ++n) {
        SCOPED_TRACE(n);
        // Bit 0 of the state is the button's mark. Only the current zoom's button carries it, and
        // only that zoom's three fields can be edited.
        EXPECT_EQ(p->zoomButtons[n - 1]->getState() & 1, n == 2 ? 1 : 0);
        EXPECT_EQ(!p->sizes[n - 1]->isReadOnly(), n == 2);
        EXPECT_EQ(!p->angles[n - 1]->isReadOnly(), n == 2);
        EXPECT_EQ(!p->distances[n - 1]->isReadOnly(), n == 2);
        EXPECT_DOUBLE_EQ(p->sizes[n - 1]->getValue(), n);
        EXPECT_DOUBLE_EQ(p->distances[n - 1]->getValue(), 100 * n);
    }
    EXPECT_TRUE(p->find->isEnabled());
    EXPECT_FALSE(p->stop->isEnabled());
    EXPECT_TRUE(p->set->isEnabled());
    EXPECT_EQ(p->findValueField("iv_Dist3"), p->distances[2]);
    auto* angleLabel = dynamic_cast<TEXT_LABEL*>(p->findControl("sc_CurrentParalax"));
    ASSERT_NE(angleLabel, nullptr);
    EXPECT_STREQ(angleLabel->getText(), "Distance, mm");
    EXPECT_STREQ(p->labels[2]->getText(), "Angle, \xF8");  // the engine font's degree sign

    // The fields follow the zoom; a second opening is a second panel.
    setZoom(4);
    EXPECT_TRUE(!p->distances[3]->isReadOnly());
    EXPECT_FALSE(!p->distances[1]->isReadOnly());
    EXPECT_EQ(p->zoomButtons[3]->getState() & 1, 1);
    EXPECT_EQ(p->zoomButtons[1]->getState() & 1, 0);
    PARALLAX_TUNE_PANEL* second = open();
    EXPECT_NE(second, p);
    EXPECT_EQ(desktop_test::OpenPanels<PARALLAX_TUNE_PANEL>().size(), 2u);
}

TEST_F(ParallaxPanel, AnUnreadableZoomMarksZoomOne)
{
    auto* standIn = new ZoomStandIn(GetZoomSystem());
    SetZoomSystem(standIn);
    // The slot holds its own reference, so the one that came with new is given up here.
    standIn->release();
    standIn->zoom = 7;
    PARALLAX_TUNE_PANEL* p = open();
    for (int n = 1; n <= PARALLAX_ZOOMS; ++n)
        EXPECT_FALSE(!p->sizes[n - 1]->isReadOnly()) << n;  // zoom 7 has no fields
    standIn->zoom = 0;
    SetZoomSystem(nullptr);
    PARALLAX_TUNE_PANEL* bare = open();
    EXPECT_EQ(bare->zoomButtons[0]->getState() & 1, 1);
    EXPECT_TRUE(!bare->sizes[0]->isReadOnly());
    // Fills the slot again before the fixture closes the two panels.
    CreateZoomSystem();
}

TEST_F(ParallaxPanel, SetStoresSizeAndDistanceUndoablyAndUndoAndRedoAlternate)
{
    PARALLAX_TUNE_PANEL* p = open();
    p->sizes[1]->setValue(5);
    p->angles[1]->setValue(0.955);
    // Chosen to separate the stored value from the shown one: the record keeps 299.96, while the
    // undo text rounds it to one decimal, 300.0mm.
    p->distances[1]->setValue(299.96);
    gRaised = 0;
    int key = 0;
    // The address of key identifies the listener for its removal. It is registered after the
    // fields are filled and removed right after onSet, so the count covers the store alone.
    AddEventListener(0x1F11, &key, &SettingsRaised);
    p->onSet();
    RemoveEventListener(0x1F11, &key);
    EXPECT_EQ(gRaised, 1);
    EXPECT_DOUBLE_EQ(caliber(2).zoomSize, 5);
    EXPECT_DOUBLE_EQ(caliber(2).cameraBase, 299.96);
    EXPECT_DOUBLE_EQ(caliber(1).cameraBase, 100);
    ASSERT_EQ(GetUndoHistory()->count(), 1);
    UNDO_ENTRY top{};
    int cursor = 0;
    ASSERT_EQ(GetUndoHistory()->peek(top, cursor), 1);
    EXPECT_STREQ(top.text, "Set Parallax distance 300.0mm for Zoom 2");
    EXPECT_TRUE(sounds().empty());

    ASSERT_EQ(GetUndoHistory()->undoLast(), 1);
    EXPECT_DOUBLE_EQ(caliber(2).zoomSize, 2);
    EXPECT_DOUBLE_EQ(caliber(2).cameraBase, 200);
    ASSERT_EQ(GetRedoHistory()->count(), 1);
    // Redoing is undoLast on the redo history: it applies the new values again and puts an entry
    // back into the undo history. The counts therefore end at 1 and 0, as they were after the
    // store.
    ASSERT_EQ(GetRedoHistory()->undoLast(), 1);
    EXPECT_DOUBLE_EQ(caliber(2).zoomSize, 5);
    EXPECT_DOUBLE_EQ(caliber(2).cameraBase, 299.96);
    EXPECT_EQ(GetUndoHistory()->count(), 1);
    EXPECT_EQ(GetRedoHistory()->count(), 0);
}

TEST_F(ParallaxPanel, ARefusedStoreSoundsAndPrintsAndAZoomOutsideTheFiveDoesNothing)
{
    auto* standIn = new ZoomStandIn(GetZoomSystem());
    SetZoomSystem(standIn);
    standIn->release();
    PARALLAX_TUNE_PANEL* p = open();
    standIn->refuse = true;
    p->distances[1]->setValue(250);
    p->onSet();
    // A store that fails must leave no undo entry, or undoing would take back a change that never
    // happened.
    EXPECT_EQ(GetUndoHistory()->count(), 0);
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_NE(sounds()[0].find("WizardError.wav"), std::string::npos) << sounds()[0];
    EXPECT_NE(terminal().find("Cannot setting parallax value to Registry.\n"), std::string::npos) << terminal();
    standIn->refuse = false;
    EXPECT_DOUBLE_EQ(caliber(2).cameraBase, 200);

    for (int zoom : {0, 6, -1}) {
        standIn->zoom = zoom == 0 ? 0 : zoom;
        if (zoom == 0)
            continue;
        p->onSet();
        EXPECT_EQ(GetUndoHistory()->count(), 0) << zoom;
    }
    // Still the one sound from the refused store: a zoom outside the five is ignored silently.
    EXPECT_EQ(sounds().size(), 1u);
}

TEST_F(ParallaxPanel, TheDistanceOfAnAngle)
{
    // The distance is size / (2 * tan(angle / 2)), so an angle of 2 degrees uses the tangent of 1
    // degree, and size 5 gives about 143.2. A size of 0 counts as 1e-6. For an angle at or very
    // near 0 the result is 1000000: at 1e-7 degrees the plain formula would give about 2.9e9.
    const struct {
        double size, angle, distance;
    } kCases[] = {
        {5, 2, 5 / (2 * std::tan(M_PI / 180))},
        {5, -2, -5 / (2 * std::tan(M_PI / 180))},  // shown as computed
        {0, 2, 1e-6 / (2 * std::tan(M_PI / 180))},
        {5, 1e-7, 1000000.0},
        {5, 0, 1000000.0},
    };
    for (const auto& c : kCases)
        EXPECT_NEAR(ParallaxDistance(c.size, c.angle), c.distance, 1e-9 * std::fabs(c.distance))
            << c.size << " " << c.angle;
}

TEST_F(ParallaxPanel, FindOnABlockSeenFromAFiniteDistanceGivesItsParallax)
{
    station(kBlock);
    PARALLAX_TUNE_PANEL* p = open();
    p->sizes[1]->setValue(5);
    ASSERT_TRUE(search(p));
    double b[3] = {0, 0, 0};
    ASSERT_TRUE(best(b)) << terminal();
    // A side face lies 2.5 mm from the axis and the camera 300 mm away, so the face is seen
    // edge-on after a turn of asin(2.5 / 300), about 0.477 degrees. The two opposite faces are
    // twice that apart, about 0.955 degrees. The sign is left open here.
    EXPECT_NEAR(std::fabs(b[2]), 2 * std::asin(5.0 / 600) * 180 / M_PI, 0.1) << terminal();
    EXPECT_NEAR(b[2], b[0] - b[1], 2e-3);
    EXPECT_NEAR(p->angles[1]->getValue(), b[2], 1e-3);
    // The distance follows from the angle found and the size typed in. For 0.955 degrees and size
    // 5 it comes to about 300, the scene's ViewDistance.
    EXPECT_NEAR(p->distances[1]->getValue(), ParallaxDistance(5, p->angles[1]->getValue()), 1e-6);
    EXPECT_TRUE(p->find->isEnabled());
    EXPECT_FALSE(p->stop->isEnabled());
    // Nothing is stored by the search.
    EXPECT_DOUBLE_EQ(caliber(2).cameraBase, 200);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(ParallaxPanel, AnOrthographicCameraSeesNoParallax)
{
    // Without a ViewDistance the rays are parallel, so both side faces are edge-on at the same
    // motor position and the angle is 0.
    station("Block= 5 20 8\nZoom= 16");
    PARALLAX_TUNE_PANEL* p = open();
    ASSERT_TRUE(search(p));
    double b[3] = {1, 1, 1};
    ASSERT_TRUE(best(b)) << terminal();
    EXPECT_EQ(b[2], 0);
    EXPECT_DOUBLE_EQ(p->distances[1]->getValue(), 1000000.0);
}

TEST_F(ParallaxPanel, StopInTheFirstScanEndsWithBothPositionsTheSame)
{
    station(kBlock);
    PARALLAX_TUNE_PANEL* p = open();
    p->onFind();
    EXPECT_FALSE(p->find->isEnabled());
    EXPECT_TRUE(p->stop->isEnabled());
    EXPECT_FALSE(p->set->isEnabled());
    p->onFind();  // while searching
    p->onStop();
    // The buttons switch back as soon as stop is pressed, while the search may still be winding
    // down. The wait below therefore looks for the printed line and the motor's return, not for
    // the button.
    EXPECT_TRUE(p->find->isEnabled());
    EXPECT_FALSE(p->stop->isEnabled());
    p->onStop();  // while idle
    ASSERT_TRUE(wait([] {
        double b[3];
        return best(b) && std::fabs(motor1()) < 1e-6;
    }));
    // Seeded with three different values, so the equal positions and the zero angle can only come
    // from the printed line.
    double b[3] = {1, 2, 3};
    ASSERT_TRUE(best(b));
    EXPECT_EQ(b[0], b[1]);
    EXPECT_EQ(b[2], 0);
    EXPECT_DOUBLE_EQ(p->distances[1]->getValue(), 1000000.0);
    const std::vector<std::string> heard = sounds();
    // One sound for the find pressed during the search and one for the stop pressed while idle.
    // The stop that ended the search makes none.
    ASSERT_EQ(heard.size(), 2u);
    for (const std::string& s : heard)
        EXPECT_NE(s.find("System/Error.wav"), std::string::npos) << s;
}

TEST_F(ParallaxPanel, ClosingMidSearchEndsItAndSendsTheMotorBack)
{
    station(kBlock);
    PARALLAX_TUNE_PANEL* p = open();
    p->onFind();
    // Waits until the motor has really left 0, so that the panel is closed in the middle of a scan
    // and not before it.
    ASSERT_TRUE(wait([] { return std::fabs(motor1()) > 1e-6; }));
    const std::shared_ptr<TUNE_LINK> link = p->link;
    PANEL::destroy(p);
    ASSERT_TRUE(wait([] {
        double b[3];
        return best(b) && std::fabs(motor1()) < 1e-6;
    }));
    EXPECT_TRUE(desktop_test::OpenPanels<PARALLAX_TUNE_PANEL>().empty());
    // Once this copy is the only owner, the search has let go of the link, and the flags checked
    // next are final.
    EXPECT_TRUE(wait([&link] { return link.use_count() == 1; }));
    EXPECT_TRUE(link->gone.load());
    EXPECT_EQ(link->runState.load(), 0);
}

TEST_F(ParallaxPanel, WithoutAContourStationTheSearchOnlyEnds)
{
    SetStationCameraHook(nullptr);
    station(kBlock);
    PARALLAX_TUNE_PANEL* p = open();
    p->onFind();
    ASSERT_TRUE(wait([p] { return p->find->isEnabled(); }));
    double b[3];
    EXPECT_FALSE(best(b));
    EXPECT_FALSE(p->searching());
    EXPECT_EQ(motor1(), 0);
}

TEST_F(ParallaxPanel, AlwaysOnTopMovesThePanelToTheFrontLayerAndBack)
{
    PARALLAX_TUNE_PANEL* p = open();
    ASSERT_EQ(p->getWindow()->layer, 1);
    MENU* menu = p->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->getItemCount(), 3);
    auto* item = static_cast<MENU_ITEM*>(menu->getItem(0));
    EXPECT_STREQ(item->getText(), "Allways on top");
    EXPECT_EQ(item->value, 0);
    EXPECT_EQ(item->itemFlags & 1, 0);
    // Calls the item as a click would, handing over its present value: 0 moves the panel to layer
    // 0, the front, and 1 returns it to layer 1. The menu is opened afresh each time to read the
    // new value and mark.
    item->valueCallback(item->itemArgument, item->value);
    EXPECT_EQ(p->getWindow()->layer, 0);
    CloseAllPopupMenus();
    menu = p->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    item = static_cast<MENU_ITEM*>(menu->getItem(0));
    EXPECT_EQ(item->value, 1);
    EXPECT_EQ(item->itemFlags & 1, 1);
    item->valueCallback(item->itemArgument, item->value);
    EXPECT_EQ(p->getWindow()->layer, 1);
}

TEST_F(ParallaxPanel, TheTitleBarIsGreenInFrontAndGreyBehind)
{
    PARALLAX_TUNE_PANEL* p = open();
    int normal = 0, pressed = 0;
    p->onActivate(1);
    p->title->getColors(&normal, &pressed);
    EXPECT_EQ(normal, NearestPaletteIndex(0, 255, 0));
    EXPECT_EQ(pressed, normal);
    // Opening a second panel is enough to put the first one behind; its title turns grey without a
    // call from the test.
    PARALLAX_TUNE_PANEL* other = open();
    p->title->getColors(&normal, &pressed);
    EXPECT_EQ(normal, NearestPaletteIndex(128, 128, 128));
    other->title->getColors(&normal, &pressed);
    EXPECT_EQ(normal, NearestPaletteIndex(0, 255, 0));
}

TEST_F(ParallaxPanel, TheMainMenuEntryOpensAPanel)
{
    InstallParallaxTunePanel();
    // The action is looked up by its menu text, so the spelling here has to agree with the one
    // registered by the install call.
    WORKSPACE_ACTION action = FindWorkspaceAction("Tune paralax...");
    ASSERT_NE(action, nullptr);
    action();
    EXPECT_EQ(desktop_test::OpenPanels<PARALLAX_TUNE_PANEL>().size(), 1u);
}

}  // namespace
}  // namespace parallax_tune_panel_test
