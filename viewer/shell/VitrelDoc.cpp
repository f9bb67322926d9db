#include "viewer/shell/VitrelDoc.h"

#include "api/FileManager.h"
#include "viewer/automation/MainThreadRouter.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/scene/SceneManager.h"
#include "platform/Paths.h"

#include <atomic>
#include <wx/filedlg.h>

#include <strings.h>

#include <cstdio>
#include <filesystem>

namespace {

// The automation root's router, whose cancel face accounts routed calls.
IMainThreadRouterCancel* RouterCancel(WorkSpace* workspace)
{
    CVitrelAutomation* automation = workspace ? workspace->GetAutomation() : nullptr;
    return automation ? automation->GetRouter() : nullptr;
}

ProjectRoads*& Roads()
{
    static ProjectRoads* roads = nullptr;
    return roads;
}

}  // namespace

bool PathEndsWith(const std::string& path, std::initializer_list<const char*> endings)
{
    if (path.size() < 4)
        return false;
    const char* tail = path.c_str() + path.size() - 4;
    for (const char* ending : endings)
        if (::strcasecmp(tail, ending) == 0)
            return true;
    return false;
}

bool IsDemonstrationProject(const std::string& path)
{
    return path.find("Vitrel 09.mmd") != std::string::npos || path.find("KavemDemo.mmd") != std::string::npos;
}

void CVitrelDoc::SetProjectRoads(ProjectRoads* roads)
{
    Roads() = roads;
}

int CVitrelDoc::ImportProject(const std::string& path)
{
    OpenFlags all;
    all.merge = all.newModel = all.model = all.solutions = all.inclusions = all.inclusionKinds = true;
    return OpenProjectFile(path, all);
}

int CVitrelDoc::OpenProjectFile(const std::string& path, OpenFlags flags)
{
    return Roads() ? Roads()->OpenProjectFile(*this, path, flags) : 0;
}

int CVitrelDoc::ImportMMD(const std::string& path, bool linkInclusions)
{
    return Roads() ? Roads()->ImportMMD(*this, path, linkInclusions) : 0;
}

int CVitrelDoc::ImportRough(const std::string& path)
{
    return Roads() ? Roads()->ImportRough(*this, path) : 0;
}

void CVitrelDoc::FitScenesToStone()
{
    if (Roads())
        Roads()->FitScenesToStone(*this);
}

bool CVitrelDoc::OnNewDocument()
{
    if (!wxDocument::OnNewDocument())
        return false;
    SceneManager* scenes = workspace_ ? workspace_->GetSceneManager() : nullptr;
    if (scenes && scenes->GetSceneCount() > 0)
        scenes->SetActiveScene(scenes->GetScene(0));
    if (Roads())
        Roads()->SelectStoredAppraiser(*this);
    return true;
}

bool CVitrelDoc::OnOpenDocument(const wxString& name)
{
    const std::string path = name.utf8_string();
    projectPath_ = path;
    int result = 0;
    bool imported = false;
    if (PathEndsWith(path, {".mmd"}) && !IsDemonstrationProject(path)) {
        result = ImportMMD(path, true);
        imported = true;
    } else if (PathEndsWith(path, {".tsm", ".gvn"})) {
        result = ImportRough(path);
        imported = true;
    } else {
        result = OpenProjectFile(path, OpenFlags{});
    }
    if (result != 1) {
        char text[4096];
        std::snprintf(text, sizeof text, "Failed to load project\n\"%s\"!", path.c_str());
        VitrelMessageBox(text, MB_OK | MB_ICONERROR);
        return false;
    }
    // An import has no project file of its own: a save asks for one
    // rather than writing over the planning project; its frame shows the
    // title the import gave.
    SetFilename(imported ? wxString() : name, true);
    Modify(false);
    UpdateAllViews();
    return true;
}

bool CVitrelDoc::OnSaveDocument(const wxString& name)
{
    const std::string path = name.utf8_string();
    if (!Roads() || !Roads()->SaveProject(*this, path))
        return false;
    Modify(false);
    SetFilename(name, true);
    return true;
}

bool CVitrelDoc::OpenAutosaveFile(const std::string& name)
{
    if (!autosavePath_.empty())
        return true;
    const std::string folder = platform::documentsDir();
    std::error_code error;
    if (folder.empty() || (!std::filesystem::is_directory(folder, error) && !std::filesystem::create_directories(folder, error)))
        return false;
    const std::string path = folder + "/" + name + "_Autosave";
    // Exclusive creation: a file of that name is someone else's.
    FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file) {
        CurrentLogger()->Log("Vitrel", "Document", ("no autosave file: one exists or the folder refuses it: " + path).c_str(),
                             LOG_WARNING, VERBOSITY_MINIMUM);
        return false;
    }
    std::fclose(file);
    autosavePath_ = path;
    return true;
}

FileManagerHolder::FileManagerHolder() : manager_(Kavem::FileManager::makeFileManager()) {}

FileManagerHolder::~FileManagerHolder()
{
    if (manager_)
        manager_->Release();
}

int FileManagerHolder::Load(const char* path)
{
    try {
        return manager_->loadMMDFile(path);
    } catch (...) {
        return 0;
    }
}

namespace {
std::atomic<uint64_t> gDocumentSerial{0};
}

CVitrelDoc::CVitrelDoc(WorkSpace* workspace) : workspace_(workspace), serial_(++gDocumentSerial)
{
    if (fileManager_.Get())
        fileManager_.Get()->AddObserver(treeModel_.ObserverFace());
    if (workspace_) {
        treeModel_.SetSceneManager(workspace_->GetSceneManager());
        workspace_->SetActiveTreeModel(&treeModel_);
    }
    collections_.emplace_back(CreatePhotoCollection());
    model_ = std::make_unique<CVitrelModel>(this, workspace_);
    if (workspace_)
        workspace_->SetDocument(this);
    if (IMainThreadRouterCancel* cancel = RouterCancel(workspace_))
        cancel->Reopen();
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunCommand(CMD_IMPORT_PROJECT); }, CMD_IMPORT_PROJECT);
}

CVitrelDoc::~CVitrelDoc()
{
    if (fileManager_.Get())
        fileManager_.Get()->RemoveObserver(treeModel_.ObserverFace());
    if (workspace_)
        workspace_->SetActiveTreeModel(nullptr);
    if (IMainThreadRouterCancel* cancel = RouterCancel(workspace_))
        cancel->Cancel();
    if (workspace_ && workspace_->GetDocument() == this) {
        workspace_->SetDocument(nullptr);
        workspace_->DropProjectWorkMode();
    }
    // The model goes before the collections it refers to, last first.
    model_.reset();
    while (!collections_.empty())
        collections_.pop_back();
    if (!autosavePath_.empty()) {
        std::error_code error;
        std::filesystem::remove(autosavePath_, error);
    }
}

bool CVitrelDoc::RouterAgreesToClose()
{
    IMainThreadRouterCancel* cancel = RouterCancel(workspace_);
    return !cancel || cancel->TryClose();
}

bool CVitrelDoc::OnSaveModified()
{
    if (!RouterAgreesToClose())
        return false;
    if (!IsModified())
        return true;
    const std::string question = "Save changes to " + GetUserReadableName().utf8_string() + "?";
    switch (VitrelMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return Save();
    case IDNO:
        Modify(false);
        return true;
    default:
        return false;
    }
}

CPhotoCollection* CVitrelDoc::GetPhotoCollection(int index)
{
    std::lock_guard<std::mutex> hold(photoLock_);
    if (index == -1)
        index = currentCollection_;
    return index >= 0 && index < static_cast<int>(collections_.size()) ? collections_[static_cast<size_t>(index)].get()
                                                                        : nullptr;
}

int CVitrelDoc::GetPhotoCollectionCount()
{
    std::lock_guard<std::mutex> hold(photoLock_);
    return static_cast<int>(collections_.size());
}

int CVitrelDoc::AddPhotoCollection(CPhotoCollection* collection)
{
    std::lock_guard<std::mutex> hold(photoLock_);
    collections_.emplace_back(collection);
    return static_cast<int>(collections_.size()) - 1;
}

bool CVitrelDoc::RemovePhotoCollection(CPhotoCollection* collection)
{
    std::lock_guard<std::mutex> hold(photoLock_);
    auto it = std::find_if(collections_.begin(), collections_.end(),
                           [&](const std::unique_ptr<CPhotoCollection>& each) { return each.get() == collection; });
    if (it == collections_.end())
        return false;
    collections_.erase(it);
    return true;
}

int CVitrelDoc::GetPhotoCount(int collection)
{
    CPhotoCollection* found = collection >= 0 ? GetPhotoCollection(collection) : nullptr;
    return found ? found->GetCount() : 0;
}

IPhotoItem* CVitrelDoc::GetPhoto(int collection, int photo)
{
    CPhotoCollection* found = collection >= 0 ? GetPhotoCollection(collection) : nullptr;
    return found ? found->GetPhoto(photo) : nullptr;
}

bool CVitrelDoc::RunCommand(int command)
{
    switch (command) {
    case CMD_SOLUTIONS_CHANGED:
        Modify(true);
        return true;
    case CMD_BODIES_NONE:
        crystal_.SetRefractiveIndex(2.42);
        return true;
    case CMD_CRYSTAL_VACUUM:
        crystal_.SetRefractiveIndex(1.0);
        return true;
    case CMD_IMPORT_PROJECT: {
        if (MessageBoxesToLog())
            return true;
        wxFileDialog dialog(dynamic_cast<wxWindow*>(GetMainWindow()), "Import", wxEmptyString, wxEmptyString,
                            "Vitrel project files (*.vtrz; *.vtr)|*.vtrz;*.vtr", wxFD_OPEN);
        if (dialog.ShowModal() == wxID_OK)
            ImportProject(dialog.GetPath().utf8_string());
        return true;
    }
    default:
        return false;
    }
}
