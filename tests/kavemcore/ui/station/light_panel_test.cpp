// The camera and light slider strip and the station's light panel on
// sysdeck's screen in memory, with the simulated station's engine and
// camera (or a camera of the test's own): the strip's layout, the levels
// it shows and writes, refused camera writes, the camera overlay while a
// thumb is dragged, notifications from a driver thread, the preset light
// modes, "Set", the default light setup, "Light settings..." and the
// panel's picture.
#include "StationDesktopTest.h"

#include "Device/DriversFile.h"
#include "Device/PanelPositions.h"
#include "Device/StationTables.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/PhotoTestSupport.h"
#include "Photo/ZoomStates.h"
#include "Photo/ZoomSystem.h"
#include "ScopedProgramDir.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/photo/CameraPanel.h"
#include "ui/station/LightStrip.h"
#include "ui/station/StationLightPanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValuesPanel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace light_panel_test {
namespace {

using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kNoButton;
using desktop_test::Mouse;

// The zoom system seen through a stand-in that can hold any light mode
// and refuse writes of it.
class ModeStandIn : public FORWARDING_CALLBACK_LIST {
public:
    using FORWARDING_CALLBACK_LIST::FORWARDING_CALLBACK_LIST;
    int getValue(int id, int type, void* out) override
    {
        // Only a mode held at -100 or above is answered here, and only when it is asked for as an
        // int. Everything else goes on to the wrapped zoom system, so the other light values stay
        // real.
        if (id == LIGHT_VALUE_MODE && held >= -100 && type == PROPERTY_INT) {
            *static_cast<int*>(out) = held;
            return 0;
        }
        return FORWARDING_CALLBACK_LIST::getValue(id, type, out);
    }
    int setValue(int id, int type, const void* in) override
    {
        // A result other than 0 means refused, and the wrapped system does not hear of the write.
        // A write let through changes that system's mode, but while held is in force, reads still
        // give held.
        if (id == LIGHT_VALUE_MODE && refuse)
            return 1;
        return FORWARDING_CALLBACK_LIST::setValue(id, type, in);
    }
    int held = -1000;  // below -100: the zoom system's own mode
    bool refuse = false;
};

// The four camera properties in the order in which the strip shows them from left to right.
constexpr uint32_t kBrightness = ZOOM_CAMERA_BRIGHTNESS, kContrast = ZOOM_CAMERA_CONTRAST, kGain = ZOOM_CAMERA_GAIN,
                   kShutter = ZOOM_CAMERA_SHUTTER;

class LightPanel : public station_test::StationDesktopTest {
protected:
    void SetUp() override
    {
        StationDesktopTest::SetUp();
        // The station tables are global. They are moved aside and replaced by a small set of two
        // zooms and one holder, which the tests may overwrite freely; TearDown moves the real ones
        // back.
        saved_ = std::move(GetStationTables());
        GetStationTables() = STATION_TABLES{};
        ResetStepTable(GetStationTables());
        for (int i = 0; i < 2; ++i)
            GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
        CreateZoomSystem();
        // The set-up flag is a station-wide option: the test's own.
        setUp_ = getI(LIGHT_VALUE_SET_UP);
        // With the flag at 0, opening the panel writes the default light setup over the stored
        // values. Tests that store values of their own set it to 1 before they open the panel.
        setI(LIGHT_VALUE_SET_UP, 0);
    }
    // Also called by the tests that run several rounds, before they take the engine and the photo
    // devices away, so that no panel is left listening to a device that is gone.
    void closePanels() override
    {
        for (STATION_LIGHT_PANEL* p : desktop_test::OpenPanels<STATION_LIGHT_PANEL>())
            PANEL::destroy(p);
        for (VALUES_PANEL* p : desktop_test::OpenPanels<VALUES_PANEL>())
            PANEL::destroy(p);
        CloseAllPopupMenus();
        // The call toggles, so it may be made only when the overlay is on; otherwise it would
        // switch the overlay on for the next test.
        if (CameraSwitch())
            ToggleCameraOverlay(nullptr);
    }
    void TearDown() override
    {
        StationDesktopTest::TearDown();
        // The driver is a member of this fixture and dies with it, so the global pointer to it
        // must be cleared first.
        photo_test::OwnPhotoDriver() = nullptr;
        CreateZoomSystem();
        setI(LIGHT_VALUE_SET_UP, setUp_);
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
    }

    // The bundled simulated station: engine, camera and line device.
    static void loadStation()
    {
        std::string path = std::string(VT_BIN_DIR) + "/System/Drivers.ini";
        // The program directory is switched only while this function runs, long enough for the
        // load command to work with the files of the build's folder.
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        InitPhotoDevices();
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
        // An ASSERT in a helper ends only the helper. The test itself runs on after a failure
        // here, so the first message in its output is the one to read.
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
    }
    // The simulated engine, with the test's camera as the photo device.
    void loadOwnCamera()
    {
        // The whole station is loaded first because it brings the engine. Only the photo devices
        // are then dropped and replaced, and the engine stays.
        loadStation();
        FreePhotoDevices();
        InitPhotoDevices();
        photo_test::LoadOwnPhotoDevice(&driver_, "LightPanelCam");
    }
    // getCamera hands out a reference that the caller has to give back; setCamera and camera()
    // release it once they are done.
    static PHOTO_CAMERA* simCamera() { return GetPhotoDevice()->getPhotoDriver()->getCamera(); }
    static void setCamera(uint32_t id, double value)
    {
        PHOTO_CAMERA* camera = simCamera();
        ASSERT_EQ(camera->setValue(id, CAMERA_VALUE_DOUBLE, &value), 0);
        camera->release();
    }
    static double camera(uint32_t id)
    {
        PHOTO_CAMERA* camera = simCamera();
        // A start value that no test expects, so a failed read cannot pass for a camera level. The
        // -1 and -99 in the getters below serve the same end.
        double v = -999;
        EXPECT_EQ(camera->getValue(id, CAMERA_VALUE_DOUBLE, &v), 0);
        camera->release();
        return v;
    }
    static void setOutput(int item, int value)
    {
        // An output holds the light's level, 0 to 100, plus 256 when the light is on: 300 is on at
        // 44, 30 is off at 30. Items 1, 2 and 3 are Rear, Front and Dark, the order of the strip's
        // light columns.
        const ENGINE_ITEM i{item, static_cast<double>(value)};
        ASSERT_TRUE(EngineSetValueSync(&i, 1));
    }
    static int output(int item)
    {
        int v = -1;
        EXPECT_TRUE(EngineGetValues(item, &v)) << item;
        return v;
    }
    static void setI(int id, int v) { ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_INT, &v), 0) << id; }
    static void setD(int id, double v) { ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_DOUBLE, &v), 0) << id; }
    static int getI(int id)
    {
        int v = -99;
        EXPECT_EQ(GetZoomSystem()->getValue(id, PROPERTY_INT, &v), 0) << id;
        return v;
    }
    static double getD(int id)
    {
        double v = -99;
        EXPECT_EQ(GetZoomSystem()->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
        return v;
    }
    // Mode 1 with every light on or off and the camera's settings.
    static void storeMode1()
    {
        // The values 151 to 160 belong to the current mode, so mode 1 has to be chosen before they
        // are written.
        setI(LIGHT_VALUE_MODE, 1);
        // 151, 152 and 153 switch Rear, Front and Dark, and 156, 157 and 158 are their levels.
        // Applied, they give the outputs 256 + 40 = 296, 20 and 256 + 60 = 316.
        setI(151, 1), setD(156, 40);
        setI(152, 0), setD(157, 20);
        setI(153, 1), setD(158, 60);
        // The camera's part of the mode: 154 is brightness, 155 contrast, 159 gain and 160
        // shutter, the last one an int.
        setD(154, 90), setD(155, 140), setD(159, 30), setI(160, -3);
        // The mode is left again, so that a test sees all boxes unchecked until it chooses mode 1
        // itself. The flag set after it keeps the panel from replacing these values with the
        // defaults when it opens.
        setI(LIGHT_VALUE_MODE, LIGHT_MODE_NONE);
        setI(LIGHT_VALUE_SET_UP, 1);
    }
    static STATION_LIGHT_PANEL* open()
    {
        STATION_LIGHT_PANEL* p = OpenStationLightPanel();
        EXPECT_NE(p, nullptr);
        return p;
    }
    static std::vector<bool> checked(STATION_LIGHT_PANEL* p)
    {
        // The index in the result is the mode's number: box 1 stands for mode 1.
        std::vector<bool> boxes;
        for (CHECK_BOX* b : p->modes)
            boxes.push_back(b->isChecked());
        return boxes;
    }
    // Drags the bar's thumb by dy pixels with the mouse, ending with a
    // release when release is set.
    static void drag(STATION_LIGHT_PANEL* p, SCROLL_BAR* bar, int dy, bool release)
    {
        const DesktopWindow* w = p->getWindow();
        const int x = w->left + bar->box.left + 8;
        // The mouse takes screen coordinates, so the window's corner, the bar's box and the
        // thumb's place in the bar are added up. The press must land on the thumb itself; on the
        // bare track it would move the thumb without starting a drag, which the ASSERT below would
        // catch.
        const int y = w->top + bar->box.top + (bar->thumbStart + bar->thumbEnd) / 2;
        Send(Mouse(x, y, kLeftPress));
        ASSERT_EQ(GetDraggedScrollBar(), bar);
        // Without the release the bar remains the dragged one, and the test has to send the
        // release itself.
        Send(Mouse(x, y + dy, kLeftHeld, 0, 0, dy));
        if (release)
            Send(Mouse(x, y + dy, kNoButton));
    }
    static void menuItem(STATION_LIGHT_PANEL* p, const char* text)
    {
        MENU* menu = p->openSystemMenu();
        ASSERT_NE(menu, nullptr);
        MENU_ITEM* item = menu->findItem(text);
        ASSERT_NE(item, nullptr) << text;
        item->click();
        // The click may leave popup menus open, and they are closed so that the next mouse message
        // or menu call starts from the plain panel.
        CloseAllPopupMenus();
    }
    // The column's left edges, relative to the panel's window.
    static std::vector<int> columnXs(const STATION_LIGHT_PANEL* p)
    {
        std::vector<int> xs;
        for (int i = 0; i < p->strip->count(); ++i) {
            LIGHT_STRIP_COLUMN* c = p->strip->column(i);
            // The strip has two kinds of column, so one that is not a camera column is cast to a
            // light column unchecked. A third kind would need a case of its own here.
            if (auto* camera = dynamic_cast<CAMERA_COLUMN*>(c))
                xs.push_back(camera->bar->box.left);
            else
                xs.push_back(static_cast<LIGHT_COLUMN*>(c)->bar->box.left);
        }
        return xs;
    }

    STATION_TABLES saved_;
    int setUp_ = 0;
    // The camera that loadOwnCamera installs. It answers only the properties a test has put into
    // it, can refuse writes, and tells its listeners of a change only when asked to.
    photo_test::CameraDriver<photo_test::ValueCamera> driver_;
};

TEST_F(LightPanel, TheStripLaysOutOneColumnPerAnsweredPropertyAndTheThreeLights)
{
    loadStation();
    STATION_LIGHT_PANEL* p = open();
    // All four properties: pitch 240 / 7 = 34 from 16 + (208 - 6 x 34) / 2.
    ASSERT_EQ(columnXs(p), (std::vector<int>{18, 52, 86, 120, 154, 188, 222}));
    const uint32_t order[] = {kBrightness, kContrast, kGain, kShutter};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* c = dynamic_cast<CAMERA_COLUMN*>(p->strip->column(i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->id, order[i]);
        // The bars are 16 wide and the icons 18, so an icon starts one pixel left of its bar and
        // ends one pixel right of it.
        const int x = 18 + 34 * i;
        EXPECT_EQ(c->icon->box.left, x - 1);
        EXPECT_EQ(c->icon->box.top, 28);
        EXPECT_EQ(c->icon->width(), 18);
        EXPECT_EQ(c->field->textBox->box.top, 48);
        EXPECT_EQ(c->field->textBox->height(), 20);
        EXPECT_EQ(c->bar->box.top, 70);
        EXPECT_EQ(c->bar->width(), 16);
        // 178 rows from 70 down to 247. A light's bar is 16 rows shorter and ends at 231, which
        // leaves 232 to 247 for its check box, so both kinds of column end on the same row.
        EXPECT_EQ(c->bar->height(), 220 - 42);
    }
    EXPECT_STREQ(p->strip->cameraColumn(kShutter)->icon->getText(), "Tv");
    EXPECT_EQ(p->strip->cameraColumn(kGain)->field->decimals, 1);
    const char* names[] = {"Rear", "Front", "Dark"};
    // Far enough to the left that the first label passes the check on the gap to its neighbour.
    int lastRight = -1000;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        LIGHT_COLUMN* c = p->strip->lightColumn(i + 1);
        ASSERT_NE(c, nullptr);
        // The name, cut where it would reach its neighbour's: the labels
        // never run together.
        const std::string shown = c->label->getText();
        EXPECT_FALSE(shown.empty());
        // rfind with position 0 looks only at the start of the name, so this holds just when the
        // shown text is the name or its beginning.
        EXPECT_EQ(std::string(names[i]).rfind(shown, 0), 0u) << shown;
        EXPECT_LE(c->label->width(), 34 - 4);
        EXPECT_GE(c->label->box.left - lastRight, 2);
        lastRight = c->label->box.right;
        EXPECT_EQ(c->label->kind, TEXT_CENTRED);
        EXPECT_EQ(c->label->anchorX, 154 + 34 * i + 8);
        EXPECT_EQ(c->bar->height(), 220 - 58);
        EXPECT_EQ(c->box->box.left, 154 + 34 * i);
        EXPECT_EQ(c->box->box.top, 28 + 220 - 16);
        EXPECT_EQ(c->field->decimals, 1);
    }
}

TEST_F(LightPanel, WithoutAnsweredPropertiesOnlyTheLightsStandAtPitch44)
{
    for (const bool none : {true, false}) {
        SCOPED_TRACE(none ? "no camera" : "a camera that answers none");
        if (none) {
            loadStation();
            FreePhotoDevices();
        } else {
            loadOwnCamera();
        }
        STATION_LIGHT_PANEL* p = open();
        // Three columns could be 240 / 3 = 80 apart, but the pitch stops at 44. They are centred
        // as in the full strip: 16 + (208 - 2 x 44) / 2 = 76, then 120 and 164.
        EXPECT_EQ(columnXs(p), (std::vector<int>{76, 120, 164}));
        closePanels();
        // The next round loads the station again, so the engine and its outputs are cleared as
        // well. The panel had to be closed before that.
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        FreePhotoDevices();
    }
}

TEST_F(LightPanel, ALightColumnShowsTheEnginesLevelAndWritesItsOwn)
{
    loadStation();
    setOutput(1, 300);
    STATION_LIGHT_PANEL* p = open();
    LIGHT_COLUMN* rear = p->strip->lightColumn(1);
    // 300 is 256 + 44: on, at level 44. The bar runs the other way, with bright at the top, so its
    // position is 101 - 44 = 57.
    EXPECT_EQ(rear->field->getValue(), 44);
    EXPECT_TRUE(rear->box->isChecked());
    EXPECT_EQ(rear->bar->getValue(), 57);

    // A move of the bar to position 20 turns the light on at 81.
    rear->bar->setValue(20);
    // No mouse is involved here, so the callback is called by hand with the bar's own arguments.
    // Position 20 means level 101 - 20 = 81, and the output becomes 256 + 81 = 337.
    rear->bar->scrollCallback(rear->bar->argument, &rear->bar->moveX, &rear->bar->moveY);
    EXPECT_EQ(output(1), 337);
    EXPECT_EQ(rear->field->getValue(), 81) << "the engine's notice shows it";

    // Off at 30: the box adds 256 and takes it off again.
    setOutput(1, 30);
    EXPECT_FALSE(rear->box->isChecked());
    EXPECT_EQ(rear->field->getValue(), 30);
    rear->box->click();
    EXPECT_EQ(output(1), 286);
    rear->box->click();
    EXPECT_EQ(output(1), 30);
    // A typed level is written on.
    rear->field->setText("12");
    rear->field->fireCallback();
    // The light was off at 30. Typing a level switches it on, so the output is 256 + 12 = 268, and
    // the bar goes to 101 - 12 = 89.
    EXPECT_EQ(output(1), 268);
    EXPECT_EQ(rear->bar->getValue(), 89);
    // A level beyond the range is taken as its end.
    for (const auto& typed : {std::pair<const char*, int>{"300", 356}, {"-5", 256}}) {
        rear->field->setText(typed.first);
        rear->field->fireCallback();
        EXPECT_EQ(output(1), typed.second) << typed.first;
    }
    EXPECT_EQ(rear->field->getValue(), 0);
}

TEST_F(LightPanel, ARefusedCameraWriteLeavesTheCamerasOwnValue)
{
    loadStation();
    setCamera(kBrightness, 100);
    STATION_LIGHT_PANEL* p = open();
    CAMERA_COLUMN* c = p->strip->cameraColumn(kBrightness);
    EXPECT_EQ(c->field->getValue(), 100);
    // A brightness bar stands at 255 minus the value, again with the high end at the top: 100
    // gives 155, and 200 gives 55 further down.
    EXPECT_EQ(c->bar->getValue(), 155);
    // The simulated camera refuses 300.
    c->field->setText("300");
    c->field->fireCallback();
    EXPECT_EQ(camera(kBrightness), 100);
    EXPECT_EQ(c->field->getValue(), 100);
    EXPECT_EQ(c->bar->getValue(), 155);
    // Taken: the camera's notice moves the thumb.
    c->field->setText("200");
    c->field->fireCallback();
    EXPECT_EQ(camera(kBrightness), 200);
    EXPECT_EQ(c->bar->getValue(), 55);
}

TEST_F(LightPanel, WhileDraggingARefusedWriteLeavesTheThumbWhereItIs)
{
    loadOwnCamera();
    driver_.camera.put(kContrast, 100);
    STATION_LIGHT_PANEL* p = open();
    CAMERA_COLUMN* c = p->strip->cameraColumn(kContrast);
    ASSERT_NE(c, nullptr);
    // Set only after the panel has opened and read the 100, so that it is the drag's writes that
    // are refused.
    driver_.camera.refuse = true;
    const double before = c->bar->getValue();
    drag(p, c->bar, 40, false);
    EXPECT_TRUE(c->dragging);
    // Bar values grow downwards, so a drag of 40 pixels down raises the bar's value. The thumb
    // follows the mouse although the camera keeps 100, because a thumb pulled back on every
    // refused write could not be dragged at all.
    EXPECT_GT(c->bar->getValue(), before);
    EXPECT_EQ(c->field->getValue(), 100) << "the camera's value";
    const double dragged = c->bar->getValue();
    // A release ends the drag wherever the pointer is, here far from the bar. Only then does the
    // thumb return to the camera's value, 255 - 100 = 155.
    Send(Mouse(0, 0, kNoButton));
    EXPECT_FALSE(c->dragging);
    EXPECT_EQ(c->bar->getValue(), 155) << "back at the camera's value";
    EXPECT_NE(dragged, c->bar->getValue());
}

TEST_F(LightPanel, ADraggedThumbSwitchesTheOverlayOnlyWhenItWasOff)
{
    loadStation();
    setOutput(1, 300);  // Rear's thumb halfway down
    STATION_LIGHT_PANEL* p = open();
    struct Case {
        const char* name;
        SCROLL_BAR* bar;
    } cases[] = {{"camera", p->strip->cameraColumn(kGain)->bar}, {"light", p->strip->lightColumn(2)->bar}};
    // Each kind of column goes through two drags: one with the overlay off before, which must be
    // off again after the release, and one with the overlay already on, which must stay on. The
    // last toggle brings it back to 0 for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(CameraSwitch(), 0);
        drag(p, c.bar, 30, false);
        EXPECT_EQ(CameraSwitch(), 1) << "on while dragging";
        Send(Mouse(0, 0, kNoButton));
        EXPECT_EQ(CameraSwitch(), 0) << "off at the release";
        ToggleCameraOverlay(nullptr);
        drag(p, c.bar, -20, true);
        EXPECT_EQ(CameraSwitch(), 1) << "someone else's overlay stays";
        ToggleCameraOverlay(nullptr);
    }
    // A press on the track moves the thumb without a drag: no overlay.
    SCROLL_BAR* bar = p->strip->lightColumn(1)->bar;
    const DesktopWindow* w = p->getWindow();
    // Four pixels above the bar's end is well below the thumb, which stands at 57 of 100. The
    // thumb moves down from there, so the light stays on with a level between 1 and 43.
    Send(Mouse(w->left + bar->box.left + 8, w->top + bar->box.bottom - 4, kLeftPress));
    EXPECT_EQ(GetDraggedScrollBar(), nullptr);
    Send(Mouse(w->left + bar->box.left + 8, w->top + bar->box.bottom - 4, kNoButton));
    EXPECT_EQ(CameraSwitch(), 0);
    EXPECT_GT(output(1), 256);
    EXPECT_LT(output(1), 300) << "lower";
}

TEST_F(LightPanel, NotificationsFromADriverThreadReachOnlyLiveColumns)
{
    loadOwnCamera();
    driver_.camera.put(kBrightness, 10);
    STATION_LIGHT_PANEL* p = open();
    CAMERA_COLUMN* c = p->strip->cameraColumn(kBrightness);
    ASSERT_NE(c, nullptr);
    // put changes the camera's value without a word to its listeners, so the column still shows 10
    // until the other thread tells it.
    driver_.camera.put(kBrightness, 77);
    std::atomic<bool> done{false};
    std::thread teller([&] {
        driver_.camera.tell(kBrightness);
        done = true;
    });
    // The test's thread keeps handling its messages while the driver thread tells the news. It
    // joins only once done is set; a join straight away could wait for a thread that itself waits
    // for this one.
    EXPECT_TRUE(pump([&] { return done.load(); }));
    teller.join();
    EXPECT_EQ(c->field->getValue(), 77);
    EXPECT_EQ(c->bar->getValue(), 255 - 77);
    // The engine's notice of a light set on another thread.
    done = false;
    std::thread setter([&] {
        // 256 + 25 switches Dark on at level 25.
        const ENGINE_ITEM item{3, 256 + 25};
        EngineSetValueSync(&item, 1);
        done = true;
    });
    EXPECT_TRUE(pump([&] { return done.load(); }));
    setter.join();
    EXPECT_EQ(p->strip->lightColumn(3)->field->getValue(), 25);
    EXPECT_TRUE(p->strip->lightColumn(3)->box->isChecked());

    // A notice told late, after the panel went, finds no column.
    const auto heard = driver_.camera.heard;
    ASSERT_FALSE(heard.empty());
    PANEL::destroy(p);
    EXPECT_TRUE(driver_.camera.listeners.empty());
    done = false;
    std::thread late([&] {
        for (auto& l : heard)
            l.first(l.second, kBrightness, 2);
        done = true;
    });
    EXPECT_TRUE(pump([&] { return done.load(); }));
    late.join();
    // The one left is the camera's own. A column that kept its reference, or a late notice that
    // took one, would show as a higher count.
    EXPECT_EQ(driver_.camera.references.load(), 1) << "every reference given back";
}

TEST_F(LightPanel, AModeBoxChoosesItsModeAndAppliesItsSettings)
{
    loadStation();
    storeMode1();
    STATION_LIGHT_PANEL* p = open();
    EXPECT_EQ(checked(p), (std::vector<bool>{false, false, false}));
    p->modes[1]->click();
    EXPECT_EQ(getI(LIGHT_VALUE_MODE), 1);
    EXPECT_EQ(getI(LIGHT_VALUE_SET_UP), 1);
    EXPECT_EQ(checked(p), (std::vector<bool>{false, true, false}));
    // The mode's stored switches and levels, joined into one output each: Rear on at 40, Front off
    // at 20, Dark on at 60.
    EXPECT_EQ(output(1), 296);
    EXPECT_EQ(output(2), 20);
    EXPECT_EQ(output(3), 316);
    EXPECT_EQ(camera(kBrightness), 90);
    EXPECT_EQ(camera(kContrast), 140);
    EXPECT_EQ(camera(kGain), 30);
    EXPECT_EQ(camera(kShutter), -3);
    EXPECT_EQ(p->strip->lightColumn(1)->field->getValue(), 40) << "the sliders follow";
    EXPECT_EQ(p->strip->cameraColumn(kContrast)->field->getValue(), 140);

    // Unchecking the box leaves the presets.
    p->modes[1]->click();
    EXPECT_EQ(getI(LIGHT_VALUE_MODE), LIGHT_MODE_NONE);
    EXPECT_EQ(checked(p), (std::vector<bool>{false, false, false}));
}

TEST_F(LightPanel, TheBoxesShowTheStoredModeAndARefusedChoiceRedrawsThem)
{
    loadStation();
    // Set before the panel opens, since the default setup would otherwise write values through the
    // zoom system while the test works with modes of its own.
    setI(LIGHT_VALUE_SET_UP, 1);
    auto* standIn = new ModeStandIn(GetZoomSystem());
    SetZoomSystem(standIn);
    standIn->release();  // the slot's reference keeps it
    standIn->held = 7;
    STATION_LIGHT_PANEL* p = open();
    EXPECT_EQ(checked(p), (std::vector<bool>{false, false, false})) << "7 counts as none";
    standIn->held = 2;
    // Changing held tells nobody, so the panel's listener is called by hand.
    STATION_LIGHT_PANEL::onZoomChange(p, LIGHT_VALUE_MODE, 2);
    EXPECT_EQ(checked(p), (std::vector<bool>{false, false, true}));
    standIn->refuse = true;
    // The click would check box 0, but the write of mode 0 is refused. The boxes are then drawn
    // from the mode that is read back, which is still 2.
    p->modes[0]->click();
    EXPECT_EQ(checked(p), (std::vector<bool>{false, false, true})) << "value 150 again";
}

TEST_F(LightPanel, AMovedSliderLeavesThePresetOnlyInNormalMode)
{
    loadStation();
    storeMode1();
    STATION_LIGHT_PANEL* p = open();
    p->modes[1]->click();
    ASSERT_EQ(getI(LIGHT_VALUE_MODE), 1);
    LIGHT_COLUMN* front = p->strip->lightColumn(2);
    front->bar->setValue(50);
    front->bar->scrollCallback(front->bar->argument, &front->bar->moveX, &front->bar->moveY);
    // Position 50 is level 101 - 50 = 51, and 256 + 51 = 307. The output no longer matches the
    // preset, so in normal mode the panel leaves mode 1.
    EXPECT_EQ(output(2), 307);
    EXPECT_EQ(getI(LIGHT_VALUE_MODE), LIGHT_MODE_NONE);
    EXPECT_EQ(checked(p), (std::vector<bool>{false, false, false}));

    // The move above left the preset, so mode 1 is chosen again before the same step is tried in
    // administrative mode. There the mode has to stay, because "Set" stores the moved sliders into
    // the current one.
    p->modes[1]->click();
    menuItem(p, "Switch to administrative mode");
    ASSERT_TRUE(p->isAdministrative());
    front->bar->setValue(60);
    front->bar->scrollCallback(front->bar->argument, &front->bar->moveX, &front->bar->moveY);
    EXPECT_EQ(output(2), 297);
    EXPECT_EQ(getI(LIGHT_VALUE_MODE), 1) << "the mode stays";
}

TEST_F(LightPanel, SetStoresTheCameraAndTheLightsIntoTheCurrentMode)
{
    for (const bool withCamera : {true, false}) {
        SCOPED_TRACE(withCamera ? "simulated camera" : "no camera");
        loadStation();
        if (withCamera) {
            setCamera(kBrightness, 90);
            setCamera(kContrast, 140);
            setCamera(kGain, 30);
            setCamera(kShutter, -3);
        } else {
            FreePhotoDevices();
        }
        // Without the flag, opening the panel would run the default setup and replace the values
        // this test is about.
        setI(LIGHT_VALUE_SET_UP, 1);
        setI(LIGHT_VALUE_MODE, 2);
        setOutput(1, 296);
        setOutput(2, 20);
        setOutput(3, 300);
        STATION_LIGHT_PANEL* p = open();
        EXPECT_FALSE(p->setButton->isEnabled());
        menuItem(p, "Switch to administrative mode");
        EXPECT_TRUE(p->setButton->isEnabled());
        p->setButton->click();
        // Without a camera there is nothing to read, and fixed values are stored instead: 128 for
        // brightness and contrast, 50 for gain and -6 for shutter.
        EXPECT_EQ(getD(154), withCamera ? 90 : 128);
        EXPECT_EQ(getD(155), withCamera ? 140 : 128);
        EXPECT_EQ(getD(159), withCamera ? 30 : 50);
        EXPECT_EQ(getI(160), withCamera ? -3 : -6);
        // The outputs are split up again: 296 is on at 40, 20 is off at 20, and 300 is on at 44.
        EXPECT_EQ(getI(151), 1);
        EXPECT_EQ(getI(152), 0);
        EXPECT_EQ(getI(153), 1);
        EXPECT_EQ(getD(156), 40);
        EXPECT_EQ(getD(157), 20);
        EXPECT_EQ(getD(158), 44);
        menuItem(p, "Back to normal mode");
        EXPECT_FALSE(p->setButton->isEnabled());
        closePanels();
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        FreePhotoDevices();
    }
}

TEST_F(LightPanel, ANewInstallationGetsTheDefaultLightSetupWhenThePanelOpens)
{
    loadStation();
    // Two values are spoiled in every zoom entry, in different modes, to show that the default
    // setup reaches all entries and not just the current one.
    for (auto& z : GetStationTables().zooms) {
        z->rearLevel[1] = 7;
        z->gain[0] = 99;
    }
    ASSERT_EQ(getI(LIGHT_VALUE_SET_UP), 0);
    open();
    for (auto& z : GetStationTables().zooms) {
        EXPECT_EQ(z->rearLevel[1], 50.0);
        EXPECT_EQ(z->gain[0], 24.241);
    }
    // Once set up, an opening leaves the values.
    closePanels();
    setI(LIGHT_VALUE_SET_UP, 1);
    // A value that the default setup would replace by 24.241; that it survives shows that the
    // setup did not run again.
    GetStationTables().zooms[0]->gain[0] = 99;
    open();
    EXPECT_EQ(GetStationTables().zooms[0]->gain[0], 99);
}

TEST_F(LightPanel, TheAdministrativeItemsReinitialiseAndListTheLightValues)
{
    loadStation();
    storeMode1();
    STATION_LIGHT_PANEL* p = open();
    MENU* menu = p->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    // The two items that change or list stored values are disabled in normal mode; switching the
    // mode is always the first step to them.
    EXPECT_FALSE(menu->findItem("Init light system by default")->isEnabled());
    EXPECT_FALSE(menu->findItem("Light settings...")->isEnabled());
    EXPECT_TRUE(menu->findItem("Switch to administrative mode")->isEnabled());
    EXPECT_NE(menu->findItem("Close"), nullptr);
    CloseAllPopupMenus();
    menuItem(p, "Switch to administrative mode");

    menuItem(p, "Light settings...");
    auto panels = desktop_test::OpenPanels<VALUES_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_STREQ(panels[0]->getTitle(), "Light settings");
    int ids[32];
    // Goes in as the room in ids and comes back as the number of ids filled in. The order is
    // checked too, as it is the one in which the source lists its values.
    int count = 32;
    ASSERT_EQ(panels[0]->source->listIds(ids, &count), 0);
    EXPECT_EQ(std::vector<int>(ids, ids + count),
              (std::vector<int>{150, 149, 151, 152, 153, 154, 155, 159, 160, 156, 157, 158}));

    menuItem(p, "Init light system by default");
    EXPECT_EQ(getI(LIGHT_VALUE_MODE), 0);
    EXPECT_EQ(checked(p), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(getD(156), 50.0);
    // Just 50, without the 256 of a light that is on. Mode 1 had Rear at 40, so both the mode and
    // its level were replaced.
    EXPECT_EQ(output(1), 50) << "mode 0 applied: the lights off at the default level";
}

TEST_F(LightPanel, TheMainItemAndTheBarButtonOpenThePanel)
{
    loadStation();
    // The table of workspace actions is shared by the program. The entry found here, which may be
    // none, is put back before the checks on the panel, so that a failure there does not leave
    // this action installed.
    const WORKSPACE_ACTION before = FindWorkspaceAction("Light panel...");
    InstallStationLightPanel();
    WORKSPACE_ACTION action = FindWorkspaceAction("Light panel...");
    ASSERT_NE(action, nullptr);
    action();
    SetWorkspaceAction("Light panel...", before);
    const auto panels = desktop_test::OpenPanels<STATION_LIGHT_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_STREQ(panels[0]->getTitle(), "Light panel");
}

// ---- The picture ----------------------------------------------------------------------------------

class LightPanelPicture : public LightPanel {
protected:
    // Whether the window shows the picture's tile (column offset, width)
    // at window point (x, y); the first difference in why.
    static bool ShowsTile(const DesktopWindow* w, int x, int y, const char* file, int offset, int width,
                          std::string& why)
    {
        // The file holds its tiles side by side in one picture. The offset is the tile's first
        // column in pixels, so with 16-pixel tiles 0 is the unchecked face and 16 the checked one.
        // The full height of the picture is compared.
        std::unique_ptr<GRAY_IMAGE> image(LoadBitmap8(file));
        if (!image) {
            why = std::string("cannot load ") + file;
            return false;
        }
        for (int row = 0; row < image->height; ++row)
            for (int column = 0; column < width; ++column) {
                const int want = image->pixels()[row * image->width + offset + column];
                const int got = Pixel(w->left + x + column, w->top + y + row);
                if (want != got) {
                    std::ostringstream s;
                    s << file << " tile " << offset << " at (" << column << ", " << row << "): screen " << got
                      << ", picture " << want;
                    why = s.str();
                    return false;
                }
            }
        return true;
    }
    static std::vector<int> Block(const DesktopWindow* w, int x0, int y0, int x1, int y1)
    {
        std::vector<int> pixels;
        // Both corners are included, so the block from (264, 228) to (311, 247) gives 48 x 20
        // values, row by row.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                pixels.push_back(Pixel(w->left + x, w->top + y));
        return pixels;
    }
};

TEST_F(LightPanelPicture, ThePanelShowsItsBarsBoxesAndDisabledSet)
{
    loadStation();
    // Without a camera the strip has just the three lights, whose bars start at 76, 120 and 164.
    FreePhotoDevices();
    storeMode1();
    setOutput(1, 300);
    setOutput(2, 20);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    FillScreen(7);
    STATION_LIGHT_PANEL* p = open();
    const DesktopWindow* w = p->getWindow();
    // The panel is 424 wide and centred on the position it is given: 424 / 2 = 212.
    EXPECT_EQ(w->left, x - 212);
    EXPECT_EQ(w->top, y - 8);
    EXPECT_EQ(w->width, 424);
    EXPECT_EQ(w->height, 256);
    EXPECT_STREQ(p->getTitle(), "Light panel");

    SCROLL_BAR* rear = p->strip->lightColumn(1)->bar;
    EXPECT_EQ(rear->box.left, 76);
    EXPECT_EQ(rear->box.top, 70);
    EXPECT_EQ(rear->box.right, 91);
    // The bar is 220 - 58 = 162 high, and its last row is included: 70 + 162 - 1 = 231.
    EXPECT_EQ(rear->box.bottom, 231);
    EXPECT_EQ(rear->getValue(), 57);
    EXPECT_EQ(rear->minimum, 1);
    EXPECT_EQ(rear->maximum, 100);
    // The bar's frame stands on its edges; the thumb lies 56 / 99 of the
    // free track down.
    EXPECT_EQ(Pixel(w->left + 76, w->top + 70), 176);
    EXPECT_EQ(Pixel(w->left + 91, w->top + 231), 176);
    // The 162 rows less one frame line at each end are 160; the thumb's own length comes off that.
    const int free = 160 - (rear->thumbEnd - rear->thumbStart);
    // The bar runs from 1 to 100, so value 57 lies (57 - 1) / (100 - 1) of the way down. The
    // leading 1 steps over the frame line.
    EXPECT_EQ(rear->thumbStart, 1 + static_cast<int>(56.0 / 99.0 * free));

    std::string why;
    // Rear is on, so its box shows the checked tile; Front at 20 is off and shows the unchecked
    // one.
    EXPECT_TRUE(ShowsTile(w, 76, 232, "System\\CheckBox.bmp", 16, 16, why)) << why;
    EXPECT_TRUE(ShowsTile(w, 120, 232, "System\\CheckBox.bmp", 0, 16, why)) << why;

    p->modes[1]->click();
    // The three mode boxes stand 20 rows apart, at 88, 108 and 128, so mode 1 is the middle one.
    EXPECT_TRUE(ShowsTile(w, 264, 108, "System\\RadioBtn.bmp", 16, 16, why)) << why;
    EXPECT_TRUE(ShowsTile(w, 264, 88, "System\\RadioBtn.bmp", 0, 16, why)) << why;
    EXPECT_TRUE(ShowsTile(w, 264, 128, "System\\RadioBtn.bmp", 0, 16, why)) << why;

    // "Set" at (264, 228), 48 x 20: the disabled face, as a disabled
    // button of its own draws it, until administrative mode.
    const std::vector<int> normal = Block(w, 264, 228, 311, 247);
    // A window takes its last column and row, a button its width and height: 47 and 19 here are
    // the same size as 48 and 20 below.
    auto* reference = make<DesktopWindow>(0, 0, 47, 19, "reference");
    auto face = std::make_unique<BUTTON>(reference, 0, 0, 48, 20, nullptr, nullptr, nullptr);
    face->setText("Set");
    face->enable(false);
    reference->attach(1);
    EXPECT_EQ(Block(reference, 0, 0, 47, 19), normal);
    // The button is drawn in the reference window, so it goes before that window is removed.
    face.reset();
    remove(reference);
    p->show(1);
    menuItem(p, "Switch to administrative mode");
    // Only a difference from the disabled face is asked for; what the enabled one looks like is
    // left open.
    EXPECT_NE(Block(w, 264, 228, 311, 247), normal);
}

}  // namespace
}  // namespace light_panel_test
