// A plug-in module for the loader's tests, built in several forms by
// compile definitions. It reports what happens to it through the test
// program's TestPluginRecord.

#include "viewer/automation/VitrelPluginContract.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace {

// Looks the recorder up at run time, so the module need not link against the test program; without
// it the call does nothing. The prefix tells modules apart, as in "VitrelBatch: register".
void Record(const std::string& text)
{
    using Recorder = void (*)(const char*);
    if (auto recorder = reinterpret_cast<Recorder>(dlsym(RTLD_DEFAULT, "TestPluginRecord")))
        recorder((std::string(PLUGIN_NAME) + ": " + text).c_str());
}

// Tools are known by their index here, from 0 to 2, so TOOL_COUNT must not exceed 3.
constexpr GUID TOOL_IDS[3] = {MakeGuid(TOOL_ID_0), MakeGuid(TOOL_ID_1), MakeGuid(TOOL_ID_2)};
constexpr GUID PANEL_ID = MakeGuid("{0000AAAA-0000-0000-0000-000000000001}");

class Tool final : public IVitrelCustomTool {
public:
    explicit Tool(int index) : index_(index), name_(std::string(PLUGIN_NAME) + std::to_string(index)) {}
    int AddRef() override { return ++count_; }
    int Release() override
    {
        // The count is copied first because the member is gone after delete. For the same reason
        // the record, which uses name_, is written before it.
        const int left = --count_;
        if (left == 0) {
            Record("released " + name_);
            delete this;
        }
        return left;
    }
    int GetVersion() override { return 1; }
    int GetKind() override { return 3; }
    const GUID* GetGuid() override { return &TOOL_IDS[index_]; }
    void OnEvent(int code, intptr_t) override { Record("event " + std::to_string(code) + " " + name_); }
    const char* GetName() override { return name_.c_str(); }

private:
    // Starts at one: whoever gets the new object owns that reference and must release it.
    int count_ = 1;
    int index_;
    std::string name_;
};

class ToolFactory final : public IFVitrelCustomTool {
public:
    IVitrelCustomTool* Create(const GUID* id, IVitrelAutomation*) override
    {
        for (int i = 0; i < TOOL_COUNT; ++i)
            if (TOOL_IDS[i] == *id && i != NULL_TOOL)
                return new Tool(i);
        return nullptr;
    }
    int GetCount() override { return TOOL_COUNT; }
    const GUID* GetGuid(int index) override { return &TOOL_IDS[index]; }
    const char* GetName(int index) override
    {
        // Static storage keeps the returned pointer valid after the call, and a slot per index
        // keeps one name from overwriting another.
        static std::string names[3];
        names[index] = std::string(PLUGIN_NAME) + std::to_string(index);
        return names[index].c_str();
    }
};

class Panel final : public IVitrelCustomPanel {
public:
    int AddRef() override { return ++count_; }
    int Release() override
    {
        const int left = --count_;
        if (left == 0)
            delete this;
        return left;
    }
    // Set per module. All forms share one panel id, so this value tells whose factory made the
    // panel.
    int GetVersion() override { return PANEL_VERSION; }
    const GUID* GetGuid() override { return &PANEL_ID; }
    wxWindow* GetWnd() override { return nullptr; }
    void OnEvent(int code, intptr_t) override { Record("panel event " + std::to_string(code)); }

private:
    int count_ = 1;
};

class PanelFactory final : public IFVitrelCustomPanel {
public:
    IVitrelCustomPanel* Create(const GUID* id, wxWindow*, IVitrelAutomation*) override
    {
        return *id == PANEL_ID ? new Panel() : nullptr;
    }
    int GetCount() override { return 1; }
    const GUID* GetGuid(int) override { return &PANEL_ID; }
};

struct Unload {
    // Runs as a static destructor when the library is really unloaded, not merely when the host
    // drops the module from its list.
    ~Unload() { Record("unloaded"); }
} gUnload;

}  // namespace

#if !PRETRANSLATE_ONLY
VITREL_PLUGIN_EXPORT int RegisterVitrelModule(IVitrelAutomation*)
{
    // Recorded before the throw or the fault, so a failing registration still leaves its trace.
    Record("register");
#if THROW_ON_REGISTER
    throw std::runtime_error("register refused");
#endif
#if FAULT_ON_REGISTER
    *static_cast<volatile int*>(nullptr) = 1;
#endif
    return 1;
}

VITREL_PLUGIN_EXPORT int DeregisterVitrelModule(IVitrelAutomation*)
{
    Record("deregister");
    return 1;
}

VITREL_PLUGIN_EXPORT IFVitrelCustomTool* GetToolFactory()
{
    // Owned by the module and shared by all callers, so it is gone once the library is unloaded.
    static ToolFactory factory;
    return &factory;
}

VITREL_PLUGIN_EXPORT IFVitrelCustomPanel* GetPanelFactory()
{
    static PanelFactory factory;
    return &factory;
}

VITREL_PLUGIN_EXPORT int GetAction(const GUID* action)
{
    // Up to three values, in the order of the ids below; values not given are 0, the same as for
    // an unknown action.
    const int answers[3] = {ACTION_ANSWERS};
    for (int i = 0; i < 3; ++i) {
        GUID id = MakeGuid("{0662E3D6-06F0-410C-894D-252384886A62}");
        if (i == 1)
            id = MakeGuid("{7CC12B00-1B72-4D40-9A03-B3964007DDE1}");
        if (i == 2)
            id = MakeGuid("{1B4DF760-57B2-46F3-9967-A72565FF30A4}");
        if (id == *action)
            return answers[i];
    }
    return 0;
}
#endif

// Answers only the tests' marked input (x = 4242); everything else goes on.
VITREL_PLUGIN_EXPORT int PreTranslateMessage(VitrelMessageRecord* message)
{
    if (message->x != 4242)
        return 0;
    // Counts the modules a message passed through: three that see it turn 0 into 3.
    ++message->lParam;
    return PRETRANSLATE_ANSWER;
}
