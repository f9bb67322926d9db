// Starts a plain wx application for the dialog tests when a display is
// there; every GUI test skips without one.

#include "DialogTestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool gRunning = false;

class DialogApp : public wxApp {
public:
    bool OnInit() override
    {
        // A failed toolkit check is written out, never a box that waits.
        wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond, const wxString&) {
            std::fprintf(stderr, "assertion failed: %s at %s:%d\n", static_cast<const char*>(cond.utf8_str()),
                         static_cast<const char*>(file.utf8_str()), line);
        });
        return true;
    }
};

class DialogEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        wxApp::SetInstance(new DialogApp);
        int argc = 1;
        char name[] = "viewer_dialog_tests";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            return;
        gRunning = true;
    }
    void TearDown() override
    {
        if (!gRunning)
            return;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->OnExit();
        wxEntryCleanup();
        gRunning = false;
    }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new DialogEnvironment);

}  // namespace

bool DialogAppRunning() { return gRunning; }
