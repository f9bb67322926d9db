#pragma once
// The host program's door to the engine's project files and console: one
// engine-wide object, obtained with makeFileManager, that loads a planning
// project and announces one model per marking panel to its observers.

#include "KavemApi.h"
#include "api/SubjectImpl.h"

namespace Kavem {

class IVitrelInclusionFactory;

// Thrown by value when an operation is not available.
class KAVEM_API ErrNotImplemented {};

class KAVEM_API FileManager final : public ISubject, public IRefCount, private SubjectOwner {
public:
    // Thrown by loadMMDFile when the project holds no marking panel.
    class KAVEM_API ErrNoMarkingPanel {};

    // The one instance (made on the first call and kept until the library
    // is unloaded); every call makes it the current file manager.
    static FileManager* makeFileManager();
    // The current file manager; null before the first makeFileManager.
    static FileManager* current();

    // Loads the project and hands each of its marking panels, in panel-list
    // order, to a model (a new one, or the model the panel already has),
    // announced by MessageKavemModelCreated; the host owns each model.
    // 0, with nothing sent, when the file was refused (missing, not a
    // project, damaged directory) or a damaged record ended the load
    // (reported on the terminal); ErrNoMarkingPanel, the open project kept,
    // when it holds no marking panel. 1 otherwise.
    int loadMMDFile(const char* path);
    // Reads the project as loadMMDFile would without changing the loaded
    // one or telling anybody: 1 when loadMMDFile would load it, 0 (reason on
    // the terminal) or ErrNoMarkingPanel when it would refuse it.
    int checkMMDFile(const char* path);
    // Clears the engine's project: what the last load left in the engine's
    // lists beside its models (figures, inclusions) goes; each model keeps
    // its panel and objects. The host calls it at its end, after its
    // documents closed.
    static void closeProject();
    // Throws ErrNotImplemented; nothing is written.
    int saveMMDFile(const char* path);
    // Stored in the current file manager (nothing before the first
    // makeFileManager); null clears. The host keeps ownership.
    static void SetVitrelInclusionFactory(IVitrelInclusionFactory* factory);
    IVitrelInclusionFactory* inclusionFactory() const { return factory_; }

    // Runs one console line at once on the calling thread (the engine main
    // thread); the command reports its own errors on the terminal.
    static void KavemCommandLine(const char* text);

    // ISubject: observers see the file manager itself as the subject.
    bool QueryGuid(const GUID& id, void** out) override;
    void AddObserver(IObserver* observer) override;
    void RemoveObserver(IObserver* observer) override;
    void UpdateAllObservers(IObserver* sender, IMessage* message) override;
    // Not counted: both answer 1.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;
    // Releases the observers from the last to the first.
    virtual ~FileManager();

private:
    FileManager();
    uint32_t ownerAddRef() override { return 1; }
    uint32_t ownerRelease() override { return 1; }

    ISubjectImpl subject_;
    IVitrelInclusionFactory* factory_ = nullptr;
};

}  // namespace Kavem
