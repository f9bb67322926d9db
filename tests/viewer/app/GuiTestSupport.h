#pragma once
// Running the GUI loop in tests of the running viewer.

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/window.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <vector>

// Runs the GUI loop until done answers true or ms pass.
inline bool RunUntil(const std::function<bool()>& done, int ms)
{
    wxGUIEventLoop loop;
    wxTimer timer;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done() || std::chrono::steady_clock::now() > end)
            loop.Exit();
    });
    timer.Start(5);
    loop.Run();
    return done();
}

// Destroys a window and runs the loop until its delayed deletion is done,
// so nothing it refers to is used after the caller's fixture goes.
inline void DestroyAndWait(wxWindow* window)
{
    window->Destroy();
    RunUntil([window] { return !wxTheApp->IsScheduledForDestruction(window); }, 5000);
}

// Records the commands queued to the main window.
class CommandCounter : public wxEvtHandler {
public:
    void QueueEvent(wxEvent* event) override
    {
        if (event->GetEventType() == wxEVT_MENU)
            commands.push_back(event->GetId());
        delete event;
    }
    std::vector<int> commands;
};
