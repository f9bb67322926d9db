#pragma once
// The viewer's document: the one open stone project. While it lives it is
// the workspace's document; it holds the engine's file manager and closes
// only when no call routed from a worker to the GUI thread is running.

#include "viewer/shell/TreeModel.h"

#include <wx/docview.h>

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

private:
    bool RouterAgreesToClose();

    WorkSpace* workspace_;
    FileManagerHolder fileManager_;
    TreeModel treeModel_;
};
