/*
 * Implements the panel, factory, scene and logger interfaces with objects that note each call
 * instead of acting on it. Panels, factories and scenes write to one shared Journal, so a test can
 * compare the order of calls across several objects; they hold it by reference, and it must
 * outlive them. A factory passes its id and journal on to the panel it creates and keeps a pointer
 * to the newest one in last. ListeningWorkSpace ties these together by registering a factory,
 * opening its panel and undoing both on destruction.
 */
#pragma once
// Panels and factories that record what the workspace does with them.

#include "viewer/automation/Logger.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/shell/VitrelPanel.h"
#include "viewer/shell/WorkSpace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Everything the test objects saw, in order.
struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    void clear() { lines.clear(); }
};

class TestPanel : public IVitrelPanel {
public:
    TestPanel(int id, Journal& journal, bool staysAlive) : id_(id), journal_(journal), staysAlive_(staysAlive) {}
    int GetId() const override { return id_; }
    GUID GetGuid() const override { return GUID{}; }
    void Initialize() override { journal_.add("init " + std::to_string(id_)); }
    void GetBarState(VitrelBarState& state) const override { state = barState; }
    void SetBarState(const VitrelBarState& state) override { barState = state; }
    void SetDocument(CVitrelDoc*) override {}
    // Notes the code, parameter and calling thread at the same index of three lists. For some
    // codes the parameter is an address, and the bytes behind it are copied during the call, so a
    // test can look at them after the sender's buffer is gone.
    void OnEvent(int code, intptr_t parameter) override
    {
        journal_.add("panel " + std::to_string(id_) + " event " + std::to_string(code));
        events.push_back(code);
        parameters.push_back(parameter);
        threads.push_back(std::this_thread::get_id());
        // A zero parameter is still listed as an event but adds no record, so inclusionRecords can
        // be shorter than the number of 769 events. Each record is 20 bytes.
        if (code == 769 && parameter) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(parameter);
            inclusionRecords.emplace_back(bytes, bytes + 20);
        }
        if (code == 786) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(parameter);
            bodyRecords.emplace_back(bytes, bytes + 12);
        }
        // Four 32-bit values are kept for codes 4097 to 4099. Each such event replaces the
        // previous record, unlike the byte records above, which pile up.
        if (code >= 4097 && code <= 4099) {
            const auto* record = reinterpret_cast<const int32_t*>(parameter);
            modeRecord.assign(record, record + 4);
        }
    }
    bool OnIdle(int) override { return wantsIdle; }
    std::vector<intptr_t> parameters;
    std::vector<std::vector<uint8_t>> bodyRecords;
    bool StaysAlive() const override { return staysAlive_; }
    void Show(bool show) override { journal_.add((show ? "show " : "hide ") + std::to_string(id_)); }
    void Close() override
    {
        journal_.add("close " + std::to_string(id_));
        // The panel must come from new, as the factory makes it. No pointer to it may be used
        // after Close, and that includes the factory's last, which is not reset.
        delete this;
    }

    VitrelBarState barState;
    bool wantsIdle = false;
    std::vector<int> events;
    std::vector<std::thread::id> threads;
    std::vector<int32_t> modeRecord;
    std::vector<std::vector<uint8_t>> inclusionRecords;

private:
    int id_;
    Journal& journal_;
    bool staysAlive_;
};

class TestPanelFactory : public FVitrelPanel {
public:
    TestPanelFactory(int id, Journal& journal, bool staysAlive = false)
        : id_(id), journal_(journal), staysAlive_(staysAlive) {}
    IVitrelPanel* Create() override
    {
        journal_.add("create " + std::to_string(id_));
        // The factory does not own the panel: it never deletes it, and a second Create simply
        // moves last on to the newer one.
        last = new TestPanel(id_, journal_, staysAlive_);
        return last;
    }
    TestPanel* last = nullptr;

private:
    int id_;
    Journal& journal_;
    bool staysAlive_;
};

class TestScene : public Scene {
public:
    TestScene(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void SetActive(bool active) override { this->active = active; }
    void SetTitle(const std::string& text) override { title = text; }
    void OnEvent(int code, intptr_t) override { journal_.add(name_ + " event " + std::to_string(code)); }
    void NeedRefresh(int parameter) override { journal_.add(name_ + " refresh " + std::to_string(parameter)); }
    void ResetView() override {}
    // The index is not checked and must be 0 to 3. A value of -1 means that the parameter was
    // never set.
    int GetViewParameter(int index) const override { return view[index]; }
    void SetViewParameter(int index, int value) override { view[index] = value; }
    int SwitchViewParameters(int which) override
    {
        journal_.add(name_ + " switch " + std::to_string(which));
        return 1;
    }
    void HoldUpdates() override { journal_.add(name_ + " hold"); }
    void ReleaseUpdates() override { journal_.add(name_ + " release"); }
    bool SetOption(int option, int value) override
    {
        journal_.add(name_ + " option " + std::to_string(option) + "=" + std::to_string(value));
        return true;
    }
    SceneCamera* GetCamera() override { return &camera; }
    bool IsCameraFixed() const override { return cameraFixed; }
    void InvalidatePhotoCache(int level) override { photoCacheLevels.push_back(level); }
    std::vector<int> photoCacheLevels;

    SceneCamera camera;
    bool cameraFixed = false;

    bool active = false;
    std::string title;
    int view[4] = {-1, -1, -1, -1};

private:
    std::string name_;
    Journal& journal_;
};

// A log sink that keeps "source|category|message|level|verbosity" lines.
class RecordingLogger : public IVitrelLogger {
public:
    // Counts references but never deletes the object, so a test can keep the logger as a plain
    // member or local. The count starts at 1 for that owner.
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    int QueryImpl(const GUID*, void** out) override
    {
        *out = nullptr;
        return -1;
    }
    void Log(const char* source, const char* category, const char* message, int level, int verbosity) override
    {
        lines.push_back(std::string(source) + "|" + category + "|" + message + "|" + std::to_string(level) + "|" +
                        std::to_string(verbosity));
    }
    bool IsEnabled(const char*, const char*, int, int) override { return true; }
    int count = 1;
    std::vector<std::string> lines;
};

// A workspace with one open test panel (id 7) that hears its broadcasts.
class ListeningWorkSpace {
public:
    ListeningWorkSpace()
    {
        // Factories left by earlier tests go first, since the first one registered under an id is
        // the one used and would otherwise supply panel 7.
        WorkSpace::ClearPanelFactories();
        WorkSpace::RegisterPanelFactory(&panels_, 7);
        workspace_ = std::make_unique<WorkSpace>();
        workspace_->ShowPanel(7);
    }
    ~ListeningWorkSpace()
    {
        // The workspace goes while its factory and journal still exist, and only then is the
        // registry emptied, so no pointer to panels_ stays in it after this object ends.
        workspace_.reset();
        WorkSpace::ClearPanelFactories();
    }
    ListeningWorkSpace(const ListeningWorkSpace&) = delete;
    ListeningWorkSpace& operator=(const ListeningWorkSpace&) = delete;
    WorkSpace* Get() const { return workspace_.get(); }
    TestPanel* Panel() const { return panels_.last; }

private:
    Journal journal_;
    // Declared after journal_, to which it binds, and before workspace_, which uses it.
    TestPanelFactory panels_{7, journal_};
    std::unique_ptr<WorkSpace> workspace_;
};
