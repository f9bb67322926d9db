#pragma once
// Outside grading modules (GradingContract.h): the shared list of loaded
// modules, the host object handed to their collections, the module and
// grading-file loaders and the console command LoadExternalGrading. Main
// thread only.
//
// Every call into a module runs under the fault guard: a processor fault
// is reported as the engine's fault error and the module is not called
// again; a C++ exception is reported naming the call.

#include "Diamond/GradingContract.h"
#include "KavemApi.h"
#include "glue_vc/Fault.h"

#include <string>
#include <type_traits>

class GradingObject;
struct DllModule;

// One loaded module, reference-counted; in the shared list while its
// count is above 0.
class KAVEM_API GradingModule {
public:
    GradingModule(DllModule* library, const char* name, GradingStation* station);
    GradingModule(const GradingModule&) = delete;
    GradingModule& operator=(const GradingModule&) = delete;

    int addRef();
    // At 0 the module leaves the list: station released, library freed.
    int release();
    // The station's query; -1 once the module faulted.
    int query(const GUID& iid, void** out);

    const std::string& name() const { return name_; }
    bool faulted() const { return faulted_; }
    void setFaulted() { faulted_ = true; }

private:
    ~GradingModule();

    int references_ = 1;
    DllModule* library_;
    std::string name_;
    GradingStation* station_;
    bool faulted_ = false;
};

// Runs one call into a module under the guard; false when it did not
// complete (the failure reported naming the call; a fault marks the
// module). A faulted module is not called.
KAVEM_API bool GradingModuleCallImpl(GradingModule* module, const char* call, void (*routine)(void*), void* argument);
template <class F>
bool GradingModuleCall(GradingModule* module, const char* call, F&& function)
{
    return GradingModuleCallImpl(
        module, call, [](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); },
        const_cast<void*>(static_cast<const void*>(&function)));
}

// The loaded module of that name (ignoring case) with one more reference,
// else the library loaded; null without library, entry or station.
KAVEM_API GradingModule* FindOrLoadGradingModule(const char* name);
// "Grading.dll" ("Grading.so" beside the program), kept to the end of the
// process; one reference for the caller.
KAVEM_API GradingModule* GetFileGradingModule();
// The number of modules in the list.
KAVEM_API int LoadedGradingModuleCount();

// A module, or a "txt"/"xgrd" grading file through "Grading.dll": every
// grading becomes a parameter appraiser. True when all of them did.
KAVEM_API bool LoadGradingFile(const char* path, bool report = true);
KAVEM_API bool LoadGradingFromFile(const char* fullPath, bool report);
// True when "Grading.dll" reads at least one grading from the file.
KAVEM_API bool IsGradingFile(const char* path);

// LoadExternalGrading [/file path]... [/folder path]...: files, then the
// module files of the folders.
KAVEM_API int LoadExternalGradingCommand(int argc, char** argv);
