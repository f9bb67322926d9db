#pragma once
// The viewer's document: the one open stone project. While it lives it is
// the workspace's document; it holds the engine's file manager and closes
// only when no call routed from a worker to the GUI thread is running.

#include "viewer/gem/SimpleCrystal.h"
#include "viewer/shell/TreeModel.h"

#include <wx/docview.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CPhotoCollection;
class CVitrelModel;
class IPhotoItem;
class WorkSpace;
namespace Kavem {
class FileManager;
}

// The document's holder of the engine's file manager.
class FileManagerHolder {
public:
    FileManagerHolder();
    ~FileManagerHolder();
    FileManagerHolder(const FileManagerHolder&) = delete;
    FileManagerHolder& operator=(const FileManagerHolder&) = delete;

    Kavem::FileManager* Get() const { return manager_; }
    // What the engine's load answers; 0 when it throws. What the engine
    // printed while it failed (its reason) goes to reason when given.
    int Load(const char* path, std::string* reason = nullptr);
    // The same answer and reason as Load, with the engine's project left as
    // it is.
    int Check(const char* path, std::string* reason = nullptr);

private:
    Kavem::FileManager* manager_;
};

// How a project container is read.
struct OpenFlags {
    bool merge = false;        // into the open document: no document-level chunks, no duplicates
    bool newModel = false;     // the project's engine model as a separate new model
    bool model = true;         // the engine model chunks and the auxiliary models
    bool solutions = true;
    bool inclusions = true;
    bool inclusionKinds = true;  // keep photo-based inclusions
};

class CVitrelDoc;

// The roads by which a document reads and writes projects, installed by
// the project library above the document (InstallProjectRoads).
class ProjectRoads {
public:
    virtual ~ProjectRoads() = default;
    virtual int OpenProjectFile(CVitrelDoc& doc, const std::string& path, OpenFlags flags) = 0;
    virtual int ImportMMD(CVitrelDoc& doc, const std::string& path, bool linkInclusions) = 0;
    virtual int ImportRough(CVitrelDoc& doc, const std::string& path) = 0;
    virtual bool SaveProject(CVitrelDoc& doc, const std::string& path) = 0;
    virtual void FitScenesToStone(CVitrelDoc& doc) = 0;
    // The appraiser the profile names, else the default one.
    virtual void SelectStoredAppraiser(CVitrelDoc& doc) = 0;
};

class CVitrelDoc : public wxDocument {
public:
    explicit CVitrelDoc(WorkSpace* workspace);
    ~CVitrelDoc() override;

    WorkSpace* GetWorkSpace() const { return workspace_; }
    // Numbers the documents of the process from 1: a later document may
    // take a freed one's address, never its serial.
    uint64_t GetSerial() const { return serial_; }
    FileManagerHolder& GetFileManager() { return fileManager_; }
    // The document's model tree; it hears of every engine model the file
    // manager makes while the document lives.
    TreeModel* GetTreeModel() { return &treeModel_; }

    // Refused (false) while calls routed from workers are running.
    bool OnSaveModified() override;
    bool OnNewDocument() override;
    // By the name: a planning project (.mmd, but not the two demonstration
    // projects) is imported, a .tsm or .gvn rough imported, anything else
    // read as a project container. A failure says so in one box, with the
    // reason the road gave.
    bool OnOpenDocument(const wxString& path) override;
    // The planning project imported whatever its name (File > Import);
    // a failure is reported as by OnOpenDocument.
    bool OpenPlanningProject(const std::string& path);
    // Writes the project (.vtrz through the compression module) to a
    // temporary file renamed over the target when whole.
    bool OnSaveDocument(const wxString& path) override;
    // Asks for the file to save a project without one under; with boxes
    // to the log (no one to ask) nothing is written and it says so.
    bool SaveAs() override;
    const std::string& GetProjectPath() const { return projectPath_; }

    static void SetProjectRoads(ProjectRoads* roads);
    int OpenProjectFile(const std::string& path, OpenFlags flags);
    int ImportMMD(const std::string& path, bool linkInclusions);
    int ImportRough(const std::string& path);
    void FitScenesToStone();

    // Why the last read failed, as a road reports it (empty: no reason
    // known); OnOpenDocument shows it and clears it.
    void SetReadFailure(const std::string& reason) { readFailure_ = reason; }
    const std::string& GetReadFailure() const { return readFailure_; }
    // Shows "Failed to load project" for the path with the read failure.
    void ReportReadFailure(const std::string& path);

    // Makes the document the workspace's document again (its tree active,
    // routed calls accepted): after another document was tried and let go.
    void BecomeWorkspaceDocument();

    // Creates "<data folder>/<name>_Autosave" when no autosave file is
    // open and holds it locked while the document lives; the destructor
    // deletes it. A file of that name left by an earlier session (no
    // program holds it) is reported in the log and replaced; one that a
    // running viewer holds is left alone, with a log line.
    bool OpenAutosaveFile(const std::string& name);
    const std::string& GetAutosavePath() const { return autosavePath_; }

    // The open stone, made with the document.
    CVitrelModel* GetModel() const { return model_.get(); }
    CSimpleCrystal& GetCrystal() { return crystal_; }

    // Photo collections, under the photo lock. -1: the current one; null
    // out of range.
    CPhotoCollection* GetPhotoCollection(int index);
    int GetPhotoCollectionCount();
    // Appends (owned from now on); answers its index.
    int AddPhotoCollection(CPhotoCollection* collection);
    // Removes and deletes the first equal entry; false when absent.
    bool RemovePhotoCollection(CPhotoCollection* collection);
    int GetCurrentPhotoCollection() const { return currentCollection_; }
    void SetCurrentPhotoCollection(int index) { currentCollection_ = index; }
    // Photo count of a collection; 0 out of range.
    int GetPhotoCount(int collection);
    IPhotoItem* GetPhoto(int collection, int photo);

    // The document's commands: 33209 marks it modified, 33213 and 33214
    // set the crystal's refractive index to 2.42 and 1.0; 33212 has no
    // handler; 34712 asks for a project and imports it (ImportProject).
    // False for a command it does not handle.
    bool RunCommand(int command);
    // Reads the project into the open document with every open flag set
    // (merged as a new model, shown in the import preview first).
    int ImportProject(const std::string& path);

private:
    bool RouterAgreesToClose();
    // After a road answered: a failure reported, a success named.
    bool FinishRead(const std::string& path, int result, bool imported);

    WorkSpace* workspace_;
    const uint64_t serial_;
    FileManagerHolder fileManager_;
    TreeModel treeModel_;
    CSimpleCrystal crystal_;
    int currentCollection_ = 0;
    std::mutex photoLock_;
    std::vector<std::unique_ptr<CPhotoCollection>> collections_;
    std::unique_ptr<CVitrelModel> model_;
    std::string projectPath_;
    std::string autosavePath_;  // empty while no autosave file is open
    std::string autosaveName_;  // the name asked for, kept until it is open
    int autosaveFile_ = -1;      // its descriptor, holding the lock
    std::string readFailure_;
};

// Whether the last four characters of the path are one of the texts,
// without regard to case.
bool PathEndsWith(const std::string& path, std::initializer_list<const char*> endings);
// Whether the path names one of the two demonstration projects.
bool IsDemonstrationProject(const std::string& path);

enum : int {
    CMD_BODIES_FIRST = 33212,
    CMD_BODIES_NONE = 33213,
    CMD_CRYSTAL_VACUUM = 33214,
    CMD_IMPORT_PROJECT = 34712,
};
