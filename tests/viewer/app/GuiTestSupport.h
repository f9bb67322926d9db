#pragma once
// Running the GUI loop in tests of the running viewer.

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>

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
