#pragma once
// The tuning steps' tests: the wizard desktop with a zoom system over a
// table of one zoom and the test's holders, the photo frames kept and put
// back, and a scene panel that records what the steps ask of it.

#include "WizardTestSupport.h"

#include "Device/StationTables.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "ui/station/WizardPage.h"
#include "ui/toolkit/ObjectEvents.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tune_test {

// Records the values set, the objects added and removed and the view resets.
class RecordingScene : public SCENE_PANEL {
public:
    int setValue(int id, int type, void* buffer) override
    {
        int v = 0;
        ConvertPropertyValue(&v, PROPERTY_INT, buffer, type);
        values[id] = v;
        history.emplace_back(id, v);
        return 0;
    }
    SCENE_OBJECT* addObject(OBJECT* object) override
    {
        added.push_back(object);
        return nullptr;
    }
    int removeObject(OBJECT* object) override
    {
        removed.push_back(object);
        return 1;
    }
    void resetView(const Gr_box*, int) override { ++resets; }
    std::map<int, int> values;
    std::vector<std::pair<int, int>> history;
    std::vector<OBJECT*> added, removed;
    int resets = 0;
};

// Answers what the test says and counts the calls.
struct Starter : Tune_Process {
    int RunProcess() override
    {
        ++calls;
        return answer;
    }
    int answer = 1;
    int calls = 0;
};

class TuneStepTest : public wizard_test::WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        saved_ = std::move(GetStationTables());
        GetStationTables() = STATION_TABLES{};
        ResetStepTable(GetStationTables());
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        frames_ = *GetPhotoFrameSettings();
        CreateZoomSystem();
    }
    void TearDown() override
    {
        SetCurrentObject(nullptr);
        WizardTest::TearDown();
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
        *GetPhotoFrameSettings() = frames_;
    }
    static void AddHolder(const char* name)
    {
        auto h = std::make_unique<HOLDER_ENTRY>();
        std::snprintf(h->name, sizeof h->name, "%s", name);
        GetStationTables().holders.push_back(std::move(h));
    }
    static PHOTO_FRAME Frame1() { return GetPhotoFrameSettings()->frame1; }
    static PHOTO_FRAME Frame2() { return GetPhotoFrameSettings()->frame2; }
    static PHOTO_FRAME Frame3() { return GetPhotoFrameSettings()->frame3; }

private:
    STATION_TABLES saved_;
    PhotoFrameSettings frames_;
};

}  // namespace tune_test
