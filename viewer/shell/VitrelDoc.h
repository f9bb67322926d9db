#pragma once
// The viewer's document: the one open stone project. While it lives it is
// the workspace's document; it holds the engine's file manager and closes
// only when no call routed from a worker to the GUI thread is running.

#include "viewer/gem/SimpleCrystal.h"
#include "viewer/shell/TreeModel.h"

#include <wx/docview.h>

#include <memory>
#include <mutex>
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
    // What the engine's load answers; 0 when it throws.
    int Load(const char* path);

private:
    Kavem::FileManager* manager_;
};

class CVitrelDoc : public wxDocument {
public:
    explicit CVitrelDoc(WorkSpace* workspace);
    ~CVitrelDoc() override;

    WorkSpace* GetWorkSpace() const { return workspace_; }
    FileManagerHolder& GetFileManager() { return fileManager_; }
    // The document's model tree; it hears of every engine model the file
    // manager makes while the document lives.
    TreeModel* GetTreeModel() { return &treeModel_; }

    // Refused (false) while calls routed from workers are running.
    bool OnSaveModified() override;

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
    // handler. False for a command it does not handle.
    bool RunCommand(int command);

private:
    bool RouterAgreesToClose();

    WorkSpace* workspace_;
    FileManagerHolder fileManager_;
    TreeModel treeModel_;
    CSimpleCrystal crystal_;
    int currentCollection_ = 0;
    std::mutex photoLock_;
    std::vector<std::unique_ptr<CPhotoCollection>> collections_;
    std::unique_ptr<CVitrelModel> model_;
};

enum : int {
    CMD_BODIES_FIRST = 33212,
    CMD_BODIES_NONE = 33213,
    CMD_CRYSTAL_VACUUM = 33214,
};
