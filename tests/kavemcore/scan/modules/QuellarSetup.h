#pragma once

// The stand-in recognition library's setup record, reached as the engine
// loads the library.

#include "QuellarRecord.h"

#include "platform/Library.h"
#include "scan/recognition/QuellarBinding.h"

// The library of the current program folder loaded, its setup record
// cleared; null without the library.
inline QUELLAR_SETUP* LoadQuellarSetup()
{
    void* library = LoadQuellarLibrary();
    if (!library)
        return nullptr;
    auto entry = reinterpret_cast<QUELLAR_SETUP_ENTRY>(platform::findSymbol(library, "quellarSetup"));
    if (!entry)
        return nullptr;
    QUELLAR_SETUP* setup = entry();
    *setup = QUELLAR_SETUP();
    return setup;
}
