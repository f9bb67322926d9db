// A GUI companion for the loader tests. Its version comes from
// VT_COMPANION_VERSION ("major.minor"); every entry appends a line to the
// file named by VT_COMPANION_LOG.
#include "radiel/core/Gui.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Opens, appends and closes on every call, so each line is on disk before the next entry runs and
// a test can read the log while the module is still loaded. Without VT_COMPANION_LOG nothing is
// recorded.
void note(const char* what)
{
    if (const char* path = std::getenv("VT_COMPANION_LOG")) {
        if (std::FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", what);
            std::fclose(f);
        }
    }
}

class CompanionGUI : public CDummyGUI {
public:
    bool QueryText(char* out, const char*, int32_t) override
    {
        std::snprintf(out, 260, "companion");
        return true;
    }
};

CompanionGUI gui;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int GetRadielGUIVersion(int* major, int* minor)
{
    note("version");
    const char* v = std::getenv("VT_COMPANION_VERSION");
    // Both numbers must parse. With "2" alone sscanf has already stored 2 in major, and the
    // fallback overwrites it, giving 1.1.
    if (!v || std::sscanf(v, "%d.%d", major, minor) != 2) {
        *major = 1;
        *minor = 1;
    }
    return 0;
}

__attribute__((visibility("default"))) void InitGUI() { note("init"); }
__attribute__((visibility("default"))) void ShutDownGUI() { note("shutdown"); }

__attribute__((visibility("default"))) int ShowLumetGUIDialog(int which)
{
    note("dialog");
    return which * 10;
}

__attribute__((visibility("default"))) int ShowLumetGUIDialogEx(int which, int option)
{
    note("dialog-ex");
    // Both arguments show in the result: which 4 and option 2 give 42.
    return which * 10 + option;
}

// Writes no log line, so the logs the tests expect have no entry for it.
__attribute__((visibility("default"))) IGUI2* GetGUI() { return &gui; }
__attribute__((visibility("default"))) void SetGUI(IGUI2*) { note("set-gui"); }

__attribute__((visibility("default"))) int LumetGUIProcessMessage(int a, int b)
{
    note("process");
    return a + b;
}

}  // extern "C"
