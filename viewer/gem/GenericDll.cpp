/*
 * Loads an outside library on first use and serves its entry points by index. GetFunction runs
 * Load, which asks the subclass for the library and function names, resolves them in index order
 * and finally checks the version; CreateObject goes through GetFunction and calls entry 0.
 */
#include "viewer/gem/GenericDll.h"

#include "platform/Library.h"
#include "viewer/automation/GuardedCall.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/MessageBoxes.h"

#include <cstdio>

CGenericDLL::~CGenericDLL()
{
    functions_.clear();
    platform::freeLibrary(library_);
}

void CGenericDLL::Load()
{
    if (attempted_)
        return;
    // Set before any work, so a failed load is not tried again and its message box does not
    // return.
    attempted_ = true;
    std::string name;
    GetLibraryName(name);
    const std::string file = platform::moduleFileName(name);
    library_ = platform::loadLibrary(name);
    if (!library_) {
        CurrentLogger()->Log("Vitrel", "Modules", platform::lastLibraryError().c_str(), LOG_ERROR, VERBOSITY_MINIMUM);
        char text[512];
        std::snprintf(text, sizeof text, "Failed to load %s! Err code is %d", file.c_str(),
                      platform::lastLibraryErrorCode());
        VitrelMessageBox(text, MB_ICONERROR);
        return;
    }
    const int count = GetFunctionCount();
    for (int i = 0; i < count; ++i) {
        std::string function;
        GetFunctionName(function, i);
        void* address = platform::findSymbol(library_, function.c_str());
        if (!address) {
            // One missing entry empties the whole table, so no partial set is handed out.
            functions_.clear();
            VitrelMessageBox("Cannot locate function " + function + " in " + file, MB_ICONERROR);
            return;
        }
        functions_.push_back(address);
    }
    // Set before the check so that a CheckVersion override can already call GetFunction; the
    // nested Load returns at once.
    usable_ = true;
    if (!CheckVersion()) {
        usable_ = false;
        VitrelMessageBox("Incompatible version of " + file, MB_OK);
    }
}

void* CGenericDLL::GetFunction(int index)
{
    // A bad index is turned away before it can trigger loading.
    if (index < 0 || index >= GetFunctionCount())
        return nullptr;
    Load();
    if (!usable_ || size_t(index) >= functions_.size())
        return nullptr;
    return functions_[size_t(index)];
}

void* CGenericDLL::CreateObject()
{
    auto factory = reinterpret_cast<void* (*)()>(GetFunction(0));
    if (!factory)
        return nullptr;
    std::string name;
    GetFunctionName(name, 0);
    void* object = nullptr;
    if (!ModuleCall(name, [&] { object = factory(); }))
        return nullptr;
    return object;
}

void C7zipperDll::GetFunctionName(std::string& name, int index) const
{
    name = index == 0 ? "CreateZipper" : std::string();
}
