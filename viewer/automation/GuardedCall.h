#pragma once
// Calls into outside code (plug-ins, outside modules) under the engine's
// fault guard: a C++ exception or a processor fault ends the call and is
// logged; the caller goes on without the result.

#include "glue_vc/Fault.h"
#include "viewer/automation/Logger.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

enum class CallResult { Done, Failed, Faulted };

// Runs a call into outside code: a C++ exception or a processor fault ends
// the call and is logged.
template <class F>
CallResult GuardedCall(const std::string& what, F&& call, const char* kind = "Plug-in")
{
    std::string failure;
    CallResult result = CallResult::Failed;
    try {
        CallGuarded(call);
        return CallResult::Done;
    } catch (const _ErrorState& error) {
        char text[32];
        std::snprintf(text, sizeof text, "error 0x%X", error.code);
        failure = text;
        if (error.code == ERROR_PROCESSOR_FAULT)
            result = CallResult::Faulted;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown exception";
    }
    const std::string message = std::string(kind) + " call " + what + " failed: " + failure;
    std::fprintf(stderr, "%s\n", message.c_str());
    CurrentLogger()->Log("Vitrel", "Plugins", message.c_str(), LOG_ERROR, VERBOSITY_MINIMUM);
    return result;
}

template <class F>
bool PluginCall(const std::string& what, F&& call)
{
    return GuardedCall(what, std::forward<F>(call)) == CallResult::Done;
}

// The same for a call into an outside module.
template <class F>
bool ModuleCall(const std::string& what, F&& call)
{
    return GuardedCall(what, std::forward<F>(call), "Module") == CallResult::Done;
}
