#pragma once
// Calls into cut plug-ins under the fault guard. A call should be a small
// lambda that only calls out: a fault unwinds its frame without running
// destructors.

#include "Diamond/PluginCut.h"
#include "glue_vc/Fault.h"

#include <exception>
#include <string>
#include <type_traits>

// Handles a failed call: prints "Error in '<who>:: <callText>'\n" as an
// error line, or "Error in '<who>:: <callText>': <reason>\n" when the call
// threw an exception with its own text (nothing for a null callText); a
// processor fault marks the
// module faulted. rethrow: throws the error (ERROR_CLASS_ENGINE for a
// null error, an exception that was not an engine error); otherwise a
// processor fault is reported through ReportException.
void PluginCallFailed(PLUGIN_MODULE* module, const char* who, const char* callText, bool rethrow,
                      const _ErrorState* error, const char* reason = nullptr);

// A call text given as a text (may be null) or made by a function when needed.
inline std::string CallTextOf(const char* text)
{
    return text ? std::string(text) : std::string();
}

template <class Text>
    requires std::is_invocable_v<const Text&>
std::string CallTextOf(const Text& text)
{
    return text();
}

// Runs call on the calling thread; true when it returned normally. A call
// into a faulted module is not made and fails as its fault did.
template <class Text, class Call>
bool CallPlugin(PLUGIN_MODULE* module, const char* who, const Text& callText, bool rethrow, Call&& call)
{
    try {
        if (module && module->faulted.load(std::memory_order_acquire)) {
            throw _ErrorState(ERROR_PROCESSOR_FAULT, &module->fault);
        }
        CallGuarded(call);
        return true;
    } catch (const _ErrorState& error) {
        const std::string text = CallTextOf(callText);
        PluginCallFailed(module, who, text.empty() ? nullptr : text.c_str(), rethrow, &error);
    } catch (const std::exception& exception) {
        const std::string text = CallTextOf(callText);
        PluginCallFailed(module, who, text.empty() ? nullptr : text.c_str(), rethrow, nullptr, exception.what());
    } catch (...) {
        const std::string text = CallTextOf(callText);
        PluginCallFailed(module, who, text.empty() ? nullptr : text.c_str(), rethrow, nullptr);
    }
    return false;
}

// The same for a model's call: named after the cutting's title.
template <class Text, class Call>
bool CallCutting(const PLUGIN_CUTTING& cutting, const Text& callText, bool rethrow, Call&& call)
{
    return CallPlugin(cutting.module, cutting.title(), callText, rethrow, call);
}
