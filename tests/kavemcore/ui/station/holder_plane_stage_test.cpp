// The holder plane stages of the low-level tuning run on the simulated
// station: a holder photographed round its axis becomes the "Holder"
// figure, its top plane is found and shown, and Set stores it.

#include "TuneTaskSupport.h"

#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Device/StationPose.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/Project.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "report/Sounds.h"
#include "ui/station/LowLevelTune.h"
#include "ui/station/LowLevelTunePanel.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/station/TimeoutTask.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tune_task_test {
namespace {

bool QuietSound(const char*) { return true; }

// A dialog as it was shown.
struct SHOWN {
    std::string title;
    std::vector<std::string> lines;
    int widest = 0;  // the widest text line
    int width = 0, height = 0;
    std::vector<std::string> labels;
    std::vector<int> lefts, tops;
};

SHOWN Read(WAIT_PANEL* p)
{
    SHOWN s;
    s.title = p->getTitle() ? p->getTitle() : "";
    s.width = p->getWindow()->width;
    s.height = p->getWindow()->height;
    for (Control* c = p->getWindow()->getFirstControl(); c; c = c->next) {
        if (auto* t = dynamic_cast<TEXT_LABEL*>(c)) {
            s.lines.push_back(t->getText() ? t->getText() : "");
            s.widest = std::max(s.widest, t->width());
        }
        if (c->next == p->getWindow()->getFirstControl())
            break;
    }
    for (WAIT_PANEL::Choice* choice : p->choices) {
        auto* button = static_cast<BITMAP_CONTROL*>(p->findControl(choice->name.c_str()));
        s.labels.push_back(button->getText() ? button->getText() : "");
        s.lefts.push_back(button->box.left);
        s.tops.push_back(button->box.top);
    }
    return s;
}

std::string Text(const SHOWN& s)
{
    std::string out;
    for (const std::string& line : s.lines)
        out += line + "\n";
    return out;
}

class HolderPlaneStage : public TuneTaskTest {
protected:
    void SetUp() override
    {
        TuneTaskTest::SetUp();
        tables_ = std::make_unique<STATION_TABLES>(std::move(GetStationTables()));
        GetStationTables() = STATION_TABLES{};
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        double factor = 0;
        GetZoomFactor(&factor);
        GetStationTables().zooms[0]->magnification = factor * 100;
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());  // for the values 56-59
        CreateZoomSystem();
        previousPlayer_ = SetSoundPlayer(&QuietSound);
        saved_camera_ = CameraBasis();
        CameraBasis() = sim_station::SimCameraBasis(0.390625, 16);
        GetHolderPlane(&savedPlane_);
        GetFrame3Pixels(&frame3_[0], &frame3_[1], &frame3_[2], &frame3_[3]);
        // The full "Tune" panel with only "Find holder plane" checked.
        panel = OpenTunePanel();
        static_cast<WIDGET*>(panel->findControl("useAutomaticFlip"))->setState(0);
        AddEventListener(0x1F11, &events_, [](void* key, void*) { ++*static_cast<int*>(key); });
    }
    void TearDown() override
    {
        RemoveEventListener(0x1F11, &events_);
        PANEL::destroy(panel);
        for (FIGURE_ENTRY* f : figures("Holder"))
            delete f;
        const double plane[4] = {-savedPlane_.normal.x, -savedPlane_.normal.y, -savedPlane_.normal.z, -savedPlane_.d};
        SetHolderPlane(plane);
        SetFrame3Pixels(frame3_[0], frame3_[1], frame3_[2], frame3_[3]);
        CameraBasis() = saved_camera_;
        WaitForSounds();
        SetSoundPlayer(previousPlayer_);
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(*tables_);
        TuneTaskTest::TearDown();
    }
    void check(const char* name) { static_cast<WIDGET*>(panel->findControl(name))->setState(WIDGET_PRESSED); }
    // The holder, 7 mm high and 3 mm across, its top tilted by the
    // degrees, seen with the zoom (16: the holder's top rises by a pixel
    // over its width at half a degree; 64: by four, so that the slope can
    // be told to a tenth); photos from 21 angles over 190 degrees (the
    // panel's 20 images).
    void holder(double tilt, double zoom = 16)
    {
        char keys[64];
        std::snprintf(keys, sizeof keys, "Empty= 1\nZoom= %g\nHolder= 7 %g 0", zoom, tilt);
        CameraBasis() = sim_station::SimCameraBasis(0.390625, zoom);
        load(TuneMotors(), keys);
        const ENGINE_ITEM middle{6, 0};
        ASSERT_TRUE(EngineMove(&middle, 1, true, nullptr, nullptr, nullptr));
    }
    static std::vector<FIGURE_ENTRY*> figures(const char* name)
    {
        std::vector<FIGURE_ENTRY*> found;
        LINK_LOCK hold;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (auto* f = dynamic_cast<FIGURE_ENTRY*>(l->target()); f && f->getName() &&
                std::string(f->getName()) == name)
                found.push_back(f);
        return found;
    }

    // Runs the process on its own queue; each dialog shown is recorded and
    // answered with the code answer(dialog, how many came before) gives.
    bool runProcess(LOW_LEVEL_TUNE_PROCESS* process, const std::function<int(const SHOWN&, int)>& answer,
                    double seconds = 120)
    {
        TASK_QUEUE queue(nullptr, nullptr);
        queue.push(process);
        return pumpUntil(
            [&] {
                auto* dialog = dynamic_cast<TIMEOUT_TASK*>(queue.top());
                if (WAIT_PANEL* p = dialog ? dialog->panel() : nullptr) {
                    shown.push_back(Read(p));
                    const int code = answer(shown.back(), static_cast<int>(shown.size()) - 1);
                    for (WAIT_PANEL::Choice* c : p->choices)
                        if (c->value == code) {
                            static_cast<WIDGET*>(p->findControl(c->name.c_str()))->click();
                            break;
                        }
                }
                return queue.step() == 1;
            },
            seconds);
    }
    static double zoomValue(int id)
    {
        double v = -12345;
        if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
            zoom->getValue(id, PROPERTY_DOUBLE, &v);
            zoom->release();
        }
        return v;
    }
    static int zoomInt(int id)
    {
        int v = -12345;
        if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
            zoom->getValue(id, PROPERTY_INT, &v);
            zoom->release();
        }
        return v;
    }

    NAMED_PANEL* panel = nullptr;
    std::vector<SHOWN> shown;
    int events_ = 0;

private:
    SOUND_PLAYER previousPlayer_ = nullptr;
    std::unique_ptr<STATION_TABLES> tables_;
    BASIS saved_camera_;
    PLANE savedPlane_;
    int frame3_[4] = {};
};

TEST_F(HolderPlaneStage, AHolderTiltedHalfADegreeShowsItsSlopeAndSetStoresThePlane)
{
    holder(0.5, 64);
    ASSERT_TRUE(runProcess(new LOW_LEVEL_TUNE_PROCESS(panel, nullptr),
                           [](const SHOWN&, int) { return TUNE_CHOICE_SET; }));
    ASSERT_EQ(shown.size(), 1u);
    const SHOWN& s = shown[0];
    ASSERT_EQ(s.title, "Holder plane position") << Text(s);
    const std::string text = Text(s);
    double x = 0, y = 0, z = 0, d = 0, slope = -1, azimuth = 0, square = 0, percent = 0;
    const size_t at = text.find("Holder plane position: ");
    ASSERT_NE(at, std::string::npos) << text;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "Holder plane position: %lf %lf %lf, dist: %lf", &x, &y, &z, &d), 4)
        << text;
    const size_t sl = text.find("Plane slope: ");
    ASSERT_EQ(std::sscanf(text.c_str() + sl, "Plane slope: %lf° at @%lf°", &slope, &azimuth), 2) << text;
    const size_t sq = text.find("Section square: ");
    ASSERT_EQ(std::sscanf(text.c_str() + sq, "Section square: %lf (%lf%%)", &square, &percent), 2) << text;
    EXPECT_NEAR(slope, 0.5, 0.05) << text;
    EXPECT_GT(square, 0) << text;
    EXPECT_GT(percent, 0) << text;
    EXPECT_EQ(s.labels, (std::vector<std::string>{"Set", "Cancel", "New model", "Continue"}));

    // The figure: named "Holder", its found sides yellow.
    const std::vector<FIGURE_ENTRY*> made = figures("Holder");
    ASSERT_EQ(made.size(), 1u);
    const int yellow = NearestPaletteIndex(255, 255, 0);
    int coloured = 0;
    for (int i = 0; i < made[0]->placed->sideCount(); ++i)
        coloured += made[0]->placed->sideColour(i) == yellow;
    EXPECT_GT(coloured, 0);

    // Set: the plane stored (read back negated), the event, the zoom values
    // and the dashed line's row.
    EXPECT_EQ(events_, 1);
    PLANE stored;
    GetHolderPlane(&stored);
    EXPECT_NEAR(stored.normal.z, -z, 1e-3);
    const double values[4] = {stored.normal.x, stored.normal.y, stored.normal.z, stored.d};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(zoomValue(13 + i), values[i], 1e-12) << i;
        EXPECT_NEAR(zoomValue(56 + i), values[i], 1e-12) << i;
    }
    double zoom = 1;
    ASSERT_TRUE(GetZoomOpticsValue(&zoom, 0));
    const int row = static_cast<int>(256 - d * z * zoom * RegistryImageY + 5);
    EXPECT_NEAR(zoomInt(18), row, 1);
    int frame[4];
    GetFrame3Pixels(&frame[0], &frame[1], &frame[2], &frame[3]);
    EXPECT_EQ(frame[3], std::clamp(zoomInt(18), 0, 511));
}

}  // namespace
}  // namespace tune_task_test
