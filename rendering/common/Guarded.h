// Calls from the host end at the plug-in's edge: an exception thrown below
// ends the call with the given answer and a log line naming the call.
#pragma once

#include <exception>
#include <string>

namespace rendering {

void LogFailedCall(const char* call, const char* what);

template <typename Result, typename Body>
Result Guarded(const char* call, Result onFailure, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& e) {
        LogFailedCall(call, e.what());
    } catch (...) {
        LogFailedCall(call, "unknown exception");
    }
    return onFailure;
}

// The same for a call that answers nothing.
template <typename Body>
void Guarded(const char* call, Body&& body) noexcept
{
    Guarded(call, 0, [&] {
        body();
        return 0;
    });
}

}  // namespace rendering
