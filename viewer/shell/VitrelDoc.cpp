/*
 * Opens, imports, saves and closes the viewer's project document. A read goes from the path's
 * ending to one of the installed ProjectRoads, and its answer goes to FinishRead, which names the
 * document or reports the failure. The engine's loads run with its print routine replaced, so that
 * what it printed can serve as the reason. Construction makes the document the workspace's own and
 * reopens the router; destruction undoes that only if no other document has taken its place. An
 * autosave file, once opened, stays locked from then until the destructor.
 */
#include "viewer/shell/VitrelDoc.h"

#include "api/FileManager.h"
#include "viewer/automation/MainThreadRouter.h"
#include "viewer/gem/ProjectFileProbe.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/scene/SceneManager.h"
#include "glue_vc/Print.h"
#include "platform/Paths.h"

#include <atomic>
#include <wx/filedlg.h>

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

namespace {

// The automation root's router, whose cancel face accounts routed calls.
IMainThreadRouterCancel* RouterCancel(WorkSpace* workspace)
{
    CVitrelAutomation* automation = workspace ? workspace->GetAutomation() : nullptr;
    return automation ? automation->GetRouter() : nullptr;
}

// Answers a reference so that SetProjectRoads can assign through it. Until that happens the
// pointer is null, and the reads below answer 0, which FinishRead treats as a failure.
ProjectRoads*& Roads()
{
    static ProjectRoads* roads = nullptr;
    return roads;
}

}  // namespace

// Compares exactly the last four characters, so an ending of any other length can't match:
// "plan.MMD" matches ".mmd", but ".vtrz" would match nothing.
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
    // The names are looked for anywhere in the path, so the folder in front doesn't matter, but
    // their case does.
    return path.find("Vitrel 09.mmd") != std::string::npos || path.find("KavemDemo.mmd") != std::string::npos;
}

void CVitrelDoc::SetProjectRoads(ProjectRoads* roads)
{
    Roads() = roads;
}

int CVitrelDoc::ImportProject(const std::string& path)
{
    OpenFlags all;
    // Only merge and newModel change here; the other flags are already true by default.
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
    // A new document starts on the first scene, when the workspace has one.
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
    // Set before the read, so a road that asks for the project path gets the new one. The old
    // failure text is cleared so that it can't be shown as the reason for this read.
    projectPath_ = path;
    readFailure_.clear();
    int result = 0;
    bool imported = false;
    // "plan.MMD" is imported as a planning project, while "KavemDemo.mmd" fails the second test,
    // matches no rough ending either and is read as a project container.
    if (PathEndsWith(path, {".mmd"}) && !IsDemonstrationProject(path)) {
        result = ImportMMD(path, true);
        imported = true;
    } else if (PathEndsWith(path, {".tsm", ".gvn"})) {
        result = ImportRough(path);
        imported = true;
    } else {
        result = OpenProjectFile(path, OpenFlags{});
    }
    return FinishRead(path, result, imported);
}

bool CVitrelDoc::OpenPlanningProject(const std::string& path)
{
    projectPath_ = path;
    readFailure_.clear();
    // Goes straight to the import without testing the name, so a demonstration project is imported
    // here too.
    return FinishRead(path, ImportMMD(path, true), true);
}

bool CVitrelDoc::FinishRead(const std::string& path, int result, bool imported)
{
    // Only 1 counts as success; 0 and any other answer are reported, and the document keeps the
    // file name it had.
    if (result != 1) {
        ReportReadFailure(path);
        return false;
    }
    // An import has no project file of its own: a save asks for one
    // rather than writing over the planning project; its frame shows the
    // title the import gave.
    SetFilename(imported ? wxString() : wxString::FromUTF8(path), true);
    // A project read from its file saves back to it.
    SetDocumentSaved(!imported);
    // Whatever the road changed while reading doesn't count as the user's edit, so closing right
    // after a read asks nothing.
    Modify(false);
    UpdateAllViews();
    return true;
}

void CVitrelDoc::ReportReadFailure(const std::string& path)
{
    std::string text = "Failed to load project\n\"" + path + "\"!";
    // One plain line: the reason's first, in whole words within a box's
    // measure; a longer account goes to the log.
    std::string reason = readFailure_.substr(0, readFailure_.find_first_of("\r\n"));
    constexpr size_t kReasonMeasure = 300;
    if (reason.size() > kReasonMeasure) {
        // The cut falls on the last space at or before position 300. With 400 characters and that
        // space at 296, the first 296 are kept and " ..." is added; with no space to cut at, the
        // first 300 are kept.
        const size_t space = reason.rfind(' ', kReasonMeasure);
        reason = reason.substr(0, space == std::string::npos || space == 0 ? kReasonMeasure : space) + " ...";
    }
    while (!reason.empty() && reason.back() == ' ')
        reason.pop_back();
    if (reason.size() < readFailure_.size())
        GemLog("project not read: " + readFailure_);
    if (!reason.empty())
        text += "\n" + reason;
    readFailure_.clear();
    VitrelMessageBox(text, MB_OK | MB_ICONERROR);
}

bool CVitrelDoc::OnSaveDocument(const wxString& name)
{
    const std::string path = name.utf8_string();
    // On failure the document stays modified and keeps its name, so the user can try again.
    if (!Roads() || !Roads()->SaveProject(*this, path))
        return false;
    Modify(false);
    SetFilename(name, true);
    SetDocumentSaved(true);
    return true;
}

bool CVitrelDoc::SaveAs()
{
    if (MessageBoxesToLog()) {
        std::fprintf(stderr, "VitrelViewer: %s not saved: no file to save it in was named\n",
                     GetUserReadableName().utf8_string().c_str());
        // False passes through Save to OnSaveModified, so a close that depended on this save is
        // refused.
        return false;
    }
    return wxDocument::SaveAs();
}

namespace {

// The autosave files the documents of this process hold.
std::set<std::string>& HeldAutosaves()
{
    // flock treats two descriptors of one file as rivals even within a process. This set lets a
    // document recognise a file held by another document here, before the lock would report it as
    // another viewer's.
    static std::set<std::string> held;
    return held;
}

}  // namespace

bool CVitrelDoc::OpenAutosaveFile(const std::string& name)
{
    // A document has at most one autosave file: once one is open, a later call succeeds without
    // looking at the name.
    if (!autosavePath_.empty())
        return true;
    const std::string path = platform::dataFilePath(name + "_Autosave");
    // Stored before anything can fail, so BecomeWorkspaceDocument can try again with it.
    autosaveName_ = name;
    // The document being replaced holds it: taken over once that is gone.
    if (HeldAutosaves().count(path))
        return false;
    // To the log, and as a line on standard error, where a user sees it
    // whether or not a log file is kept.
    auto log = [](int level, const std::string& text) {
        CurrentLogger()->Log("Vitrel", "Document", text.c_str(), level, VERBOSITY_MINIMUM);
        std::fprintf(stderr, "VitrelViewer: %s\n", text.c_str());
    };
    // O_EXCL makes the open fail on an existing file, which is how a leftover is told from a fresh
    // one. O_CLOEXEC keeps a started program from inheriting the descriptor and with it the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool existed = fd < 0 && errno == EEXIST;
    // Opened without truncation, because the content may belong to a running viewer or still has
    // to be copied.
    if (existed)
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        log(LOG_WARNING, "no autosave file: the data folder refuses it: " + path);
        return false;
    }
    // The lock is held while the document lives: a file nobody holds was
    // left by a session that did not end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        log(LOG_WARNING, "no autosave file: another running viewer holds " + path);
        return false;
    }
    struct stat status {};
    if (existed && ::fstat(fd, &status) == 0) {
        // What it holds is kept beside it before the file is taken over.
        std::string kept;
        if (std::unique_ptr<std::vector<uint8_t>> bytes = status.st_size > 0 ? ReadWholeFile(path) : nullptr)
            kept.assign(bytes->begin(), bytes->end());
        const std::string previous = path + ".previous";
        const bool saved = !kept.empty() && platform::writeFileAtomic(previous, kept);
        log(LOG_WARNING, "the autosave file of an earlier session that did not end was found: " + path + " (" +
                             std::to_string(status.st_size) + " bytes" +
                             (saved ? "; kept as " + previous : status.st_size > 0 ? "; not kept" : "") +
                             "); it is taken over");
        // Emptied in place rather than replaced by a new file, since the lock belongs to this open
        // file.
        if (status.st_size > 0 && ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return false;
        }
    }
    // The descriptor, the path and the held entry are set together, only on full success, and the
    // destructor releases them together. A path that isn't empty therefore means a locked file.
    autosaveFile_ = fd;
    autosavePath_ = path;
    HeldAutosaves().insert(path);
    return true;
}

FileManagerHolder::FileManagerHolder() : manager_(Kavem::FileManager::makeFileManager()) {}

FileManagerHolder::~FileManagerHolder()
{
    if (manager_)
        manager_->Release();
}

namespace {

// The engine's print routine while a load runs: what the loading thread
// prints is kept as the load's reason, and everything goes on to the
// routine that was there.
using PlainPrint = int (*)(const char*, ...);
// One per thread, so that text printed by other threads during a load is passed on but not taken
// for its reason.
thread_local std::string* tCapture = nullptr;
std::atomic<PlainPrint> gPassOn{nullptr};

int CapturingPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // The first pass only measures, on a copy of the arguments because vsnprintf uses them up. For
    // "%d bytes" with 12 it answers 8; the second pass then writes 8 characters and the
    // terminator.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    // The limit is tested before appending, so the last text goes in whole and the total may pass
    // 4096.
    if (tCapture && tCapture->size() < 4096)
        tCapture->append(text);
    // Passed through "%s" because the text is already formatted and a percent sign in it must not
    // be read again as a format. The comparison keeps the routine from calling itself without end.
    if (PlainPrint next = gPassOn.load(); next && next != &CapturingPrint)
        next("%s", text.c_str());
    return length;
}

class PrintCapture {
public:
    explicit PrintCapture(std::string* into) : previous_(GetPrintFunction())
    {
        // The routine to pass on to and the target are set before the switch, so the first
        // captured print finds both. The object must be destroyed on the thread that made it,
        // since the target is that thread's.
        gPassOn.store(previous_);
        tCapture = into;
        SetPrintFunction(&CapturingPrint);
    }
    ~PrintCapture()
    {
        SetPrintFunction(previous_);
        tCapture = nullptr;
    }

private:
    PRINT_FUNCTION previous_;
};

}  // namespace

namespace {

// Runs one of the file manager's reads, catching what it throws and what
// the engine printed meanwhile; the printed text is the reason of a failure.
template <class Read>
int CapturedRead(Read read, std::string* reason)
{
    std::string printed;
    int result = 0;
    {
        // The inner block ends the capture before the text is examined, and the old print routine
        // is put back even when the read throws.
        PrintCapture capture(&printed);
        try {
            result = read();
        } catch (const Kavem::FileManager::ErrNoMarkingPanel&) {
            // The throw skipped the assignment, so the result is still 0 and this line becomes
            // part of the reason.
            printed += "The project holds no marking panel.\n";
        } catch (...) {
            result = 0;
        }
    }
    // On success the caller's reason is left untouched.
    if (!result && reason)
        *reason = printed.empty() ? "The engine could not read the project." : printed;
    return result;
}

}  // namespace

int FileManagerHolder::Load(const char* path, std::string* reason)
{
    return CapturedRead([&] { return manager_->loadMMDFile(path); }, reason);
}

int FileManagerHolder::Check(const char* path, std::string* reason)
{
    return CapturedRead([&] { return manager_->checkMMDFile(path); }, reason);
}

namespace {
std::atomic<uint64_t> gDocumentSerial{0};
}

CVitrelDoc::CVitrelDoc(WorkSpace* workspace) : workspace_(workspace), serial_(++gDocumentSerial)
{
    // Registered before the model is built, so the tree hears of engine models made from here on.
    if (fileManager_.Get())
        fileManager_.Get()->AddObserver(treeModel_.ObserverFace());
    if (workspace_) {
        treeModel_.SetSceneManager(workspace_->GetSceneManager());
        workspace_->SetActiveTreeModel(&treeModel_);
    }
    // The first collection gets index 0, which is also the initial current one, so asking for -1
    // finds a collection from the start.
    collections_.emplace_back(CreatePhotoCollection());
    model_ = std::make_unique<CVitrelModel>(this, workspace_);
    if (workspace_)
        workspace_->SetDocument(this);
    // The destructor of an earlier document may have cancelled the router.
    if (IMainThreadRouterCancel* cancel = RouterCancel(workspace_))
        cancel->Reopen();
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunCommand(CMD_IMPORT_PROJECT); }, CMD_IMPORT_PROJECT);
}

CVitrelDoc::~CVitrelDoc()
{
    // The tree is a member and is destroyed before the file manager's holder, so it must stop
    // observing first.
    if (fileManager_.Get())
        fileManager_.Get()->RemoveObserver(treeModel_.ObserverFace());
    // Another document read while this one was open is the workspace's
    // now: its tree stays the active one.
    const bool current = workspace_ && (!workspace_->GetDocument() || workspace_->GetDocument() == this);
    if (current)
        workspace_->SetActiveTreeModel(nullptr);
    // Cancelled only for the current document; otherwise the calls of the one that replaced it
    // would be cut off.
    if (IMainThreadRouterCancel* cancel = RouterCancel(workspace_); cancel && current)
        cancel->Cancel();
    if (workspace_ && workspace_->GetDocument() == this) {
        workspace_->SetDocument(nullptr);
        workspace_->DropProjectWorkMode();
    }
    // The model goes before the collections it refers to, last first.
    model_.reset();
    // Popped one by one because clearing a vector promises no order of destruction.
    while (!collections_.empty())
        collections_.pop_back();
    if (autosaveFile_ >= 0) {
        if (::ftruncate(autosaveFile_, 0) != 0) {
            // Removed below all the same.
        }
        // Removed while the lock is still held: closed first, the name would for a moment lead to
        // an unlocked file, which another viewer would take for a leftover. The error code form
        // doesn't throw, as a destructor requires.
        std::error_code error;
        std::filesystem::remove(autosavePath_, error);
        ::close(autosaveFile_);
        HeldAutosaves().erase(autosavePath_);
    }
}

void CVitrelDoc::BecomeWorkspaceDocument()
{
    if (!workspace_)
        return;
    workspace_->SetActiveTreeModel(&treeModel_);
    if (workspace_->GetDocument() != this)
        workspace_->SetDocument(this);
    if (IMainThreadRouterCancel* cancel = RouterCancel(workspace_))
        cancel->Reopen();
    // An earlier try failed, for instance because the document being replaced still held the file.
    if (autosavePath_.empty() && !autosaveName_.empty())
        OpenAutosaveFile(autosaveName_);
}

bool CVitrelDoc::RouterAgreesToClose()
{
    IMainThreadRouterCancel* cancel = RouterCancel(workspace_);
    return !cancel || cancel->TryClose();
}

bool CVitrelDoc::OnSaveModified()
{
    // Asked first, so that the user isn't questioned about a close that can't happen yet.
    if (!RouterAgreesToClose())
        return false;
    if (!IsModified())
        return true;
    const std::string question = "Save changes to " + GetUserReadableName().utf8_string() + "?";
    switch (VitrelMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // A save that fails or is cancelled answers false, and the document stays open.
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
    // The lock covers the lookup, not the use of the collection, so the pointer must not be kept
    // past its removal.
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
    // Deletes the collection and moves later ones down: with three held, removing index 0 turns
    // index 2 into 1.
    collections_.erase(it);
    return true;
}

int CVitrelDoc::GetPhotoCount(int collection)
{
    // The test keeps -1 from meaning the current collection here, so it counts 0. The lock is left
    // to GetPhotoCollection, because std::mutex can't be taken twice by one thread.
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
    // True means the command was recognised, not that it succeeded: a cancelled or failed import
    // answers true as well.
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
        // With boxes going to the log there is no one to answer a file dialog.
        if (MessageBoxesToLog())
            return true;
        wxFileDialog dialog(dynamic_cast<wxWindow*>(GetMainWindow()), "Import", wxEmptyString, wxEmptyString,
                            "Vitrel project files (*.vtrz; *.vtr)|*.vtrz;*.vtr", wxFD_OPEN);
        if (dialog.ShowModal() == wxID_OK) {
            const std::string path = dialog.GetPath().utf8_string();
            readFailure_.clear();
            // The import merges into the open document, so FinishRead is not involved and the
            // document's file name and saved state are not set here.
            if (ImportProject(path) != 1)
                ReportReadFailure(path);
        }
        return true;
    }
    default:
        return false;
    }
}
