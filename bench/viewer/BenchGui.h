#pragma once
// The toolkit started once for a benchmark that needs windows; false
// without a display.

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

inline bool StartBenchGui()
{
    static int started = -1;
    if (started < 0) {
        const char* display = std::getenv("DISPLAY");
        int argc = 1;
        char name[] = "viewer_bench";
        char* argv[] = {name, nullptr};
        started = 0;
        if (display && *display) {
            wxApp::SetInstance(new wxApp());
            started = wxEntryStart(argc, argv) ? 1 : 0;
        }
    }
    return started == 1;
}
