#pragma once
// Calls into outside code (camera drivers, the JPEG serializer) under the
// fault guard. The call should be a small lambda that only calls out: a
// fault unwinds its frame without running destructors.

#include "glue_vc/Fault.h"
#include "mainlib/EngineError.h"

// Runs call; a processor fault sets faulted (the module is not to be
// called again). Errors and exceptions go on to the caller.
template <class Call>
void CallOutside(bool& faulted, Call&& call)
{
    try {
        CallGuarded(call);
    } catch (const _ErrorState& error) {
        if (error.code == ERROR_PROCESSOR_FAULT)
            faulted = true;
        throw;
    }
}

// The same for calls whose failure only means "no answer": an _ErrorState
// is reported, and false answered for any error or exception.
template <class Call>
bool CallOutsideQuietly(bool& faulted, Call&& call)
{
    try {
        CallOutside(faulted, call);
        return true;
    } catch (const _ErrorState& error) {
        ReportException(error);
    } catch (...) {
    }
    return false;
}
