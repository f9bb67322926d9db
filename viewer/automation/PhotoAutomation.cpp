/*
 * Gives plug-ins access to the photo sets of one open document: the manager adds, names, fills,
 * deletes and saves sets, and the collection reads and selects photos. Both reach the model
 * through PhotoFaceBinding, which looks the document up again for each request and answers null
 * once it is no longer the workspace's. Where an index goes through Set, -1 means the current set.
 * Changes are announced with host events, and some of these refresh the photo lists. When another
 * document is open, Available replaces the face on the automation root.
 */
#include "viewer/automation/PhotoAutomation.h"

#include "platform/Paths.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/PhotoListView.h"
#include "viewer/photo/PhotoSetSaver.h"
#include "viewer/photo/ScenePhotoHolder.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneFrame.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sent when sets or their contents change. OnHostEvent refreshes the lists for 257 to 259, so
// EVENT_PHOTO_CHANGED at 261 does not refresh them.
constexpr int EVENT_PHOTO_SETS = 257;
constexpr int EVENT_PHOTO_CHANGED = 261;
constexpr double STEREO_ANGLE = 4.0;
constexpr int PHOTO_TEXT_DESCRIPTION = 0x20006;
constexpr int PHOTO_TEXT_SECOND = 0x20007;

// Answers for single files, folder imports and saves. RESULT_NOTHING covers a missing path, a file
// that does not load, an import folder without photos and a save of an empty set.
enum : int { RESULT_DONE = 0, RESULT_NO_SET = 1, RESULT_NOTHING = 2, RESULT_FORMAT = 3, RESULT_FOLDER = 4 };

// Runs body; an exception becomes the failure answer with a log line.
template <class T, class Body>
T Guarded(const char* operation, T failure, Body&& body)
{
    // An exception from body ends here and does not reach the plug-in; steps that body has already
    // done are not undone.
    try {
        return body();
    } catch (const std::exception& error) {
        CurrentLogger()->Log("Vitrel", "Photos", (std::string(operation) + ": " + error.what()).c_str(), LOG_ERROR,
                             VERBOSITY_MINIMUM);
    } catch (...) {
        CurrentLogger()->Log("Vitrel", "Photos", (std::string(operation) + ": failed").c_str(), LOG_ERROR,
                             VERBOSITY_MINIMUM);
    }
    return failure;
}

void LogWarning(const std::string& text)
{
    CurrentLogger()->Log("Vitrel", "Photos", text.c_str(), LOG_WARNING, VERBOSITY_MINIMUM);
}

PhotoUuid ToUuid(const GUID& id)
{
    // Bytes keep their order in memory, with no swapping of the GUID's fields. GetPhotoId copies
    // them back the same way, so an identifier survives the round trip.
    PhotoUuid uuid;
    static_assert(sizeof(GUID) == 16);
    std::memcpy(uuid.bytes.data(), &id, 16);
    return uuid;
}

bool EndsWithNoCase(const std::string& name, const char* ending)
{
    const size_t n = std::strlen(ending);
    // The name must be longer than the ending: "A.JPG" matches ".jpg", but a file named just
    // ".jpg" does not.
    return name.size() > n && ::strcasecmp(name.c_str() + name.size() - n, ending) == 0;
}

// The folder's files of one extension ("": all), by name without regard
// to case.
std::vector<std::string> FilesEndingWith(const std::string& folder, const char* extension)
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened gives an empty list, and an error part way ends the list with
    // the names found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(typeError) && EndsWithNoCase(name, extension))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Names that differ only in case fall back to the exact comparison, which puts "A.jpg"
        // before "a.jpg", so the order does not depend on how the folder is read.
        const int order = ::strcasecmp(a.c_str(), b.c_str());
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

// The last non-empty piece of a folder path.
std::string LastPiece(const std::string& folder)
{
    std::string piece;
    size_t end = folder.size();
    // Works backwards from the end: for "/photos/ring//" end drops from 14 to 12, begin stops at
    // 8, and the answer is "ring". A path of separators alone gives an empty piece.
    while (end > 0) {
        while (end > 0 && (folder[end - 1] == '/' || folder[end - 1] == '\\'))
            --end;
        size_t begin = end;
        while (begin > 0 && folder[begin - 1] != '/' && folder[begin - 1] != '\\')
            --begin;
        if (end > begin)
            return folder.substr(begin, end - begin);
        end = begin;
    }
    return piece;
}

// Paths of another system: a drive letter, ":\" or "\\".
bool IsForeignPath(const std::string& path)
{
    return platform::hasDriveLetter(path) || path.find(":\\") != std::string::npos ||
           path.find("\\\\") != std::string::npos;
}

}  // namespace

// ---- The binding ------------------------------------------------------------------

PhotoFaceBinding::PhotoFaceBinding(WorkSpace* workspace, CVitrelDoc* document)
    : workspace_(WorkSpaceRefOf(workspace)), document_(document), serial_(document ? document->GetSerial() : 0)
{
}

CVitrelDoc* PhotoFaceBinding::Document() const
{
    // The address is compared first: only the workspace's live document is
    // asked for its serial.
    if (!workspace_.Get() || !document_ || workspace_.Get()->GetDocument() != document_)
        return nullptr;
    // A new document can be allocated at the address of a deleted one; the serial tells them
    // apart.
    return document_->GetSerial() == serial_ ? document_ : nullptr;
}

bool PhotoFaceBinding::IsFor(CVitrelDoc* document) const
{
    // Compares without asking the workspace, because Available passes the workspace's current
    // document.
    return document && document == document_ && document->GetSerial() == serial_;
}

CVitrelModel* PhotoFaceBinding::Model() const
{
    CVitrelDoc* document = Document();
    return document ? document->GetModel() : nullptr;
}

CPhotoCollection* PhotoFaceBinding::Set(int set) const
{
    CVitrelModel* model = Model();
    if (!model || set < -1)
        return nullptr;
    // The current index may itself be -1, so the result is checked again below.
    if (set == -1)
        set = model->GetActivePhotoCollectionIndex();
    return set >= 0 ? model->GetPhotoCollection(set) : nullptr;
}

void PhotoFaceBinding::ClearScenePhotos() const
{
    // The selection goes first, then each scene that still shows a photo. DeleteSet and
    // DeletePhoto run this before they remove photos, so that no scene goes on showing one that is
    // gone.
    if (CVitrelModel* model = Model())
        model->SetActivePhoto(-1, -1);
    SceneManager* scenes = workspace_.Get() ? workspace_.Get()->GetSceneManager() : nullptr;
    if (!scenes)
        return;
    for (int i = 0; i < scenes->GetSceneCount(); ++i) {
        Scene* scene = scenes->GetScene(i);
        auto* holder = dynamic_cast<IScenePhotoHolder*>(scene);
        if (holder && holder->ShowsScenePhoto()) {
            holder->ClearScenePhoto();
            scene->NeedRefresh(0);
        }
    }
}

void PhotoFaceBinding::Broadcast(int code, intptr_t parameter) const
{
    if (workspace_.Get())
        workspace_.Get()->BroadcastEvent(code, parameter);
}

// ---- The photo manager ------------------------------------------------------------

int CVitrelPhotoManager::GetSetCount()
{
    return Guarded("GetSetCount", 0, [&] {
        CVitrelModel* model = Model();
        return model ? model->GetPhotoCollectionCount() : 0;
    });
}

int CVitrelPhotoManager::GetCurrentSetIndex()
{
    return Guarded("GetCurrentSetIndex", -1, [&] {
        CVitrelModel* model = Model();
        return model ? model->GetActivePhotoCollectionIndex() : -1;
    });
}

bool CVitrelPhotoManager::SetCurrentSet(int set)
{
    return Guarded("SetCurrentSet", false, [&] {
        CVitrelModel* model = Model();
        // An index of -1 is refused here, though Set would take it for the current set.
        CPhotoCollection* found = set >= 0 ? Set(set) : nullptr;
        if (!found)
            return false;
        model->SetActivePhotoCollection(found);
        // The model is asked again, so true means that the change took effect.
        return model->GetActivePhotoCollectionIndex() == set;
    });
}

bool CVitrelPhotoManager::AddSet(int, const char* name)
{
    return Guarded("AddSet", false, [&] {
        CVitrelModel* model = Model();
        if (!model)
            return false;
        std::unique_ptr<CPhotoCollection> made(CreatePhotoCollection());
        if (!made)
            return false;
        made->SetName(name ? name : "");
        // Ownership leaves the unique_ptr before the call: the model keeps the set if it answers
        // an index, and the failure branch deletes it by hand.
        CPhotoCollection* set = made.release();
        const int index = model->AddPhotoCollection(set);
        if (index < 0) {
            delete set;
            return false;
        }
        if (index != model->GetPhotoCollectionCount() - 1)
            return false;
        model->SetActivePhotoCollection(set);
        Broadcast(EVENT_PHOTO_SETS, 0);
        return true;
    });
}

bool CVitrelPhotoManager::DeleteSet(int set)
{
    return Guarded("DeleteSet", false, [&] {
        CVitrelModel* model = Model();
        CPhotoCollection* target = Set(set);
        if (!target)
            return false;
        // Turned into a real index now, because the active set may be cleared below and -1 would
        // then no longer lead to this one.
        if (set == -1)
            set = model->GetActivePhotoCollectionIndex();
        ClearScenePhotos();
        const int count = model->GetPhotoCollectionCount();
        // With other sets left, the target stops being active before it is emptied and removed.
        if (count > 1)
            model->SetActivePhotoCollection(nullptr);
        while (target->GetCount() > 0) {
            // A null photo at index 0 stops the emptying with a message; the steps after the loop
            // still run.
            if (!target->GetPhoto(0)) {
                VitrelMessageBox("Internal software error FSP-03\nPlease report this error to software vendor",
                                 MB_ICONEXCLAMATION);
                break;
            }
            target->RemoveAt(0);
        }
        // The last set is not removed: it stays in the model, emptied, under the name "Set 1".
        if (count < 2)
            target->SetName("Set 1");
        else
            model->RemovePhotoCollection(target);
        const int left = model->GetPhotoCollectionCount();
        // The set that moved into the freed place becomes current, or else the new last one. Of
        // three sets, deleting 0 leaves index 0 current, and deleting 2 leaves 1.
        const int current = set < left ? set : left - 1;
        model->SetActivePhotoCollection(current >= 0 ? model->GetPhotoCollection(current) : nullptr);
        Broadcast(EVENT_PHOTO_SETS, 0);
        return true;
    });
}

const char* CVitrelPhotoManager::GetSetName(int set)
{
    return Guarded<const char*>("GetSetName", nullptr, [&]() -> const char* {
        CPhotoCollection* found = Set(set);
        if (!found)
            return nullptr;
        // The answer points into nameText_, so it holds only until the next name is fetched
        // through this face.
        nameText_ = found->GetName();
        return nameText_.c_str();
    });
}

bool CVitrelPhotoManager::SetSetName(int set, const char* name)
{
    return Guarded("SetSetName", false, [&] {
        CPhotoCollection* found = Set(set);
        if (!found)
            return false;
        found->SetName(name ? name : "");
        return true;
    });
}

// Loads files one by one and writes a result code for each into results, which may be null. One
// bad file does not stop the rest. It neither computes the stereo distance nor broadcasts;
// AddFilesToSet and ImportFolder do both once after the whole batch.
void CVitrelPhotoManager::AddPhotoFiles(const char* const* paths, int count, int* results, int set)
{
    Guarded("AddPhotoFiles", 0, [&] {
        for (int i = 0; i < count; ++i) {
            int result = RESULT_DONE;
            CPhotoCollection* target = Set(set);
            const char* path = paths ? paths[i] : nullptr;
            if (!target) {
                result = RESULT_NO_SET;
            } else if (!path) {
                result = RESULT_NOTHING;
            } else {
                CPhotoItem* photo = CreatePhotoItem();
                bool loaded = false;
                // A throw is caught here rather than in Guarded, so that the item can be released
                // and the next file tried.
                try {
                    loaded = photo && photo->Load(path);
                } catch (...) {
                    loaded = false;
                }
                if (loaded) {
                    // No Release follows: the reference made here passes to the set.
                    target->Add(photo);
                } else {
                    if (photo)
                        photo->Release();
                    result = RESULT_NOTHING;
                }
            }
            if (results)
                results[i] = result;
        }
        return 0;
    });
}

void CVitrelPhotoManager::AddFilesToSet(int set, const char* const* paths, int count, int* results)
{
    Guarded("AddFilesToSet", 0, [&] {
        AddPhotoFiles(paths, count, results, set);
        if (CPhotoCollection* current = Set(-1))
            current->ComputeStereoDistance(STEREO_ANGLE);
        Broadcast(EVENT_PHOTO_SETS, 0);
        return 0;
    });
}

void CVitrelPhotoManager::AddFiles(const char* const* paths, int count, int* results)
{
    AddFilesToSet(-1, paths, count, results);
}

int CVitrelPhotoManager::AddFile(const char* path)
{
    // Preset to a failure, since an exception swallowed on the way would leave the slot unwritten.
    int result = RESULT_NOTHING;
    AddFiles(&path, 1, &result);
    return result;
}

int CVitrelPhotoManager::AddFileToSet(int set, const char* path)
{
    int result = RESULT_NOTHING;
    AddFilesToSet(set, &path, 1, &result);
    return result;
}

int CVitrelPhotoManager::ImportFolder(const char* folder)
{
    return Guarded("ImportFolder", static_cast<int>(RESULT_NOTHING), [&]() -> int {
        CVitrelModel* model = Model();
        if (!model)
            return RESULT_NO_SET;
        const std::string path = folder ? folder : "";
        if (path.empty())
            return RESULT_NOTHING;
        // 1. The last set when it is empty, else a new one; it becomes
        // current. "~tmp~" keeps its old name from counting as taken.
        const int count = model->GetPhotoCollectionCount();
        CPhotoCollection* last = count > 0 ? model->GetPhotoCollection(count - 1) : nullptr;
        CPhotoCollection* target = nullptr;
        if (last && last->GetCount() == 0) {
            last->SetName("~tmp~");
            target = last;
        } else {
            target = CreatePhotoCollection();
            if (model->AddPhotoCollection(target) < 0) {
                delete target;
                return RESULT_NO_SET;
            }
        }
        // The loading below uses set -1, so the target must be current by then.
        model->SetActivePhotoCollection(target);
        // 2. Named after the folder, made free by "~1", "~2", ...
        std::string base = LastPiece(path);
        if (!IsSafeSetName(base))
            base = "Set";
        std::string name = base;
        // The suffix is added to base each time, not to the last try: with "ring" and "ring~1"
        // taken, the name becomes "ring~2".
        for (int n = 1; !IsSetNameFree(name, *model); ++n) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "~%d", n);
            name = base + suffix;
        }
        target->SetName(name);
        // 3. Bitmaps, then JPEG files, then stereo pairs.
        std::vector<std::string> files;
        const std::vector<std::string> listed = FilesEndingWith(path, "");
        // One pass for each extension over the sorted list keeps name order within a group: a
        // folder with a.jpg, a.jps, b.jpg and c.bmp loads as c.bmp, a.jpg, b.jpg, a.jps.
        for (const char* extension : {".bmp", ".jpg", ".jps"})
            for (const std::string& file : listed)
                if (EndsWithNoCase(file, extension))
                    files.push_back(platform::joinPath(path, file));
        if (files.empty())
            return RESULT_NOTHING;
        std::vector<const char*> paths;
        // These pointers borrow from files, which must stay unchanged until AddPhotoFiles returns.
        for (const std::string& file : files)
            paths.push_back(file.c_str());
        std::vector<int> results(files.size());
        AddPhotoFiles(paths.data(), static_cast<int>(paths.size()), results.data(), -1);
        if (CPhotoCollection* current = Set(-1))
            current->ComputeStereoDistance(STEREO_ANGLE);
        Broadcast(EVENT_PHOTO_SETS, 0);
        return RESULT_DONE;
    });
}

// Loads picture bytes from memory into a photo that is already in the set. The alternative flag
// picks the BMP reader in place of the JPEG one, so the caller decides the format, not the data.
bool CVitrelPhotoManager::LoadData(int set, int photo, const void* data, unsigned size, bool alternative)
{
    return Guarded("LoadPhotoData", false, [&] {
        CPhotoCollection* target = Set(set);
        IPhotoItem* item = target ? target->GetPhoto(photo) : nullptr;
        if (!item || !data || size == 0)
            return false;
        // The caller's bytes, read through a stream that never writes.
        FILE* stream = ::fmemopen(const_cast<void*>(data), size, "rb");
        if (!stream)
            return false;
        bool loaded = false;
        // Catching here lets fclose run before the result is answered, whether the reader returns
        // or throws.
        try {
            loaded = alternative ? item->LoadBmpStream(stream) : item->LoadJpegStream(stream);
        } catch (...) {
            loaded = false;
        }
        std::fclose(stream);
        // The event carries the item's address, so a receiver can tell which photo changed.
        if (loaded)
            Broadcast(EVENT_PHOTO_CHANGED, reinterpret_cast<intptr_t>(item));
        return loaded;
    });
}

bool CVitrelPhotoManager::LoadPhotoData(int set, int photo, const void* data, unsigned size)
{
    return LoadData(set, photo, data, size, false);
}

bool CVitrelPhotoManager::LoadPhotoDataAlt(int set, int photo, const void* data, unsigned size)
{
    return LoadData(set, photo, data, size, true);
}

bool CVitrelPhotoManager::SetPhotoPose(int set, int photo, const CONFORM* pose, const char* description,
                                       const char* second)
{
    return Guarded("SetPhotoPose", false, [&] {
        CPhotoCollection* target = Set(set);
        IPhotoItem* item = target ? target->GetPhoto(photo) : nullptr;
        if (!item || !pose)
            return false;
        item->SetPosition(*pose);
        // A null description becomes a fixed text, while a null second leaves the photo's second
        // text as it was.
        item->SetTextValue(PHOTO_TEXT_DESCRIPTION, description ? description : "Not specified");
        if (second)
            item->SetTextValue(PHOTO_TEXT_SECOND, second);
        // The photo is asked whether it now has a position, and that decides both the broadcast
        // and the answer; the texts are set either way.
        const bool taken = item->HasPosition();
        if (taken)
            Broadcast(EVENT_PHOTO_CHANGED, reinterpret_cast<intptr_t>(item));
        return taken;
    });
}

bool CVitrelPhotoManager::DeletePhoto(int set, int photo)
{
    return Guarded("DeletePhoto", false, [&] {
        CVitrelModel* model = Model();
        CPhotoCollection* target = Set(set);
        if (!target)
            return false;
        // Resolved before ClearScenePhotos, which resets the model's active photo with -1 for both
        // indexes.
        const int setIndex = set == -1 ? model->GetActivePhotoCollectionIndex() : set;
        ClearScenePhotos();
        if (photo >= 0 && photo < target->GetCount())
            target->RemoveAt(photo);
        if (setIndex == model->GetActivePhotoCollectionIndex()) {
            const int left = target->GetCount();
            // The photo that moved into the gap is chosen, or else the last one: removing index 4
            // of five photos leaves four and gives min(4, 3) = 3, while removing 1 gives 1 again.
            if (left > 0)
                model->SetActivePhoto(std::min(std::max(photo, 0), left - 1), setIndex);
        }
        Broadcast(EVENT_PHOTO_SETS, 0);
        return true;
    });
}

int CVitrelPhotoManager::SaveSet(const char* folder, int set, int format)
{
    return Guarded("SaveSet", static_cast<int>(RESULT_FOLDER), [&]() -> int {
        CVitrelDoc* document = Document();
        CPhotoCollection* target = document ? Set(set) : nullptr;
        if (!target)
            return RESULT_NO_SET;
        if (target->GetCount() == 0)
            return RESULT_NOTHING;
        if (format < 1 || format > 4)
            return RESULT_FORMAT;
        std::string path = folder ? folder : "";
        // Tested before the check for a leading slash, since "C:\pics" has none and would be taken
        // as relative to the document.
        if (IsForeignPath(path)) {
            LogWarning("SaveSet: a folder of another system is refused: " + path);
            return RESULT_FOLDER;
        }
        const std::string name = target->GetName();
        // The set's name serves as a folder name, so one that fails this test ends the save before
        // any folder is made.
        if (!IsSafeSetName(name)) {
            LogWarning("SaveSet: the set's name is not a folder name: \"" + name + "\"");
            return RESULT_FOLDER;
        }
        if (path.empty() || path[0] != '/') {
            // Relative to the folder of the document's file.
            const std::string file = document->GetFilename().utf8_string();
            const size_t slash = file.rfind('/');
            if (file.empty() || slash == std::string::npos) {
                LogWarning("SaveSet: a relative folder needs a saved document: " + path);
                return RESULT_FOLDER;
            }
            // slash + 1 keeps the separator: with the document "/data/a.x" and the folder "out/",
            // path becomes "/data/out/", and the loop below trims it to "/data/out".
            path = file.substr(0, slash + 1) + path;
        }
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        if (!platform::makeDirs(path))
            return RESULT_FOLDER;
        // Format 2 saves BMP, while 1, 3 and 4 save JPEG. The last argument of SaveSetToFolder is
        // false only for format 1.
        const int saverFormat = format == 2 ? PHOTO_SET_FORMAT_BMP : PHOTO_SET_FORMAT_JPEG;
        return SaveSetToFolder(path, *target, saverFormat, format > 1) ? RESULT_DONE : RESULT_FOLDER;
    });
}

// Answers whether a document is open and, on the way, makes sure that the root's face belongs to
// that document. Without this step a face made for an earlier document would stay and find no
// model.
bool CVitrelPhotoManager::Available(CVitrelAutomation* root)
{
    WorkSpace* workspace = root ? root->GetWorkSpace() : nullptr;
    CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
    if (!document)
        return false;
    auto* face = static_cast<CVitrelPhotoManager*>(
        static_cast<IVitrelPhotoManager*>(root->GetHostFace(IID_IVitrelPhotoManager)));
    if (!face || !face->IsFor(document)) {
        // The row's face is replaced in place: the root answers the new one.
        auto* made = new CVitrelPhotoManager(workspace, document);
        root->SetHostFace(IID_IVitrelPhotoManager, made, &CVitrelPhotoManager::Available, nullptr);
        made->Release();
    }
    return true;
}

// ---- The photo collection ---------------------------------------------------------

int CVitrelPhotoCollection::GetSetCount()
{
    return Guarded("GetSetCount", 0, [&] {
        CVitrelModel* model = Model();
        return model ? model->GetPhotoCollectionCount() : 0;
    });
}

int CVitrelPhotoCollection::GetPhotoCount(int set)
{
    return Guarded("GetPhotoCount", 0, [&] {
        CPhotoCollection* found = Set(set);
        return found ? found->GetCount() : 0;
    });
}

IPhotoItem* CVitrelPhotoCollection::GetPhoto(int photo, int set)
{
    return Guarded<IPhotoItem*>("GetPhoto", nullptr, [&] {
        CPhotoCollection* found = Set(set);
        return found ? found->GetPhoto(photo) : nullptr;
    });
}

int CVitrelPhotoCollection::GetCurrentSetIndex()
{
    return Guarded("GetCurrentSetIndex", -1, [&] {
        CVitrelModel* model = Model();
        return model ? model->GetActivePhotoCollectionIndex() : -1;
    });
}

int CVitrelPhotoCollection::GetCurrentPhotoIndex()
{
    return Guarded("GetCurrentPhotoIndex", -1, [&] {
        CVitrelModel* model = Model();
        return model ? model->GetActivePhotoIndex() : -1;
    });
}

IPhotoItem* CVitrelPhotoCollection::GetCurrentPhoto()
{
    const int set = GetCurrentSetIndex();
    const int photo = GetCurrentPhotoIndex();
    // Both indexes are tested, as GetPhoto would read a set of -1 as the current one.
    return set == -1 || photo == -1 ? nullptr : GetPhoto(photo, set);
}

bool CVitrelPhotoCollection::Select(int photo, int set, bool alwaysSetState)
{
    CVitrelModel* model = Model();
    if (!model || set < -1 || set >= model->GetPhotoCollectionCount())
        return false;
    // The call gives no answer here, so the indexes read back below decide whether the selection
    // was taken.
    model->SetActivePhoto(photo, set);
    const int setIndex = set == -1 ? model->GetActivePhotoCollectionIndex() : set;
    if (model->GetActivePhotoIndex() != photo || model->GetActivePhotoCollectionIndex() != setIndex)
        return false;
    if (IVitrelLayout* layout = workspace_.Get()->GetLayout()) {
        // SelectPhoto leaves a layout already in state 2 alone, while SelectPhotoById sets the
        // state again. Without a layout the selection still counts as done.
        if (alwaysSetState || layout->GetModeState() != 2)
            layout->SetModeState(2);
        layout->SetViewKind(0);
    }
    return true;
}

bool CVitrelPhotoCollection::SelectPhoto(int photo, int set)
{
    return Guarded("SelectPhoto", false, [&] { return Select(photo, set, false); });
}

bool CVitrelPhotoCollection::SelectPhotoById(const GUID* id)
{
    return Guarded("SelectPhotoById", false, [&] {
        CVitrelModel* model = Model();
        if (!model || !id)
            return false;
        const PhotoUuid uuid = ToUuid(*id);
        // Searches the sets in order and stops at the first that holds the identifier, even if
        // Select then answers false.
        for (int set = 0; set < model->GetPhotoCollectionCount(); ++set) {
            CPhotoCollection* found = model->GetPhotoCollection(set);
            const int index = found ? found->IndexOfUuid(uuid) : -1;
            if (index >= 0)
                return Select(index, set, true);
        }
        return false;
    });
}

int CVitrelPhotoCollection::GetPhotoIndex(const GUID* id, int set)
{
    return Guarded("GetPhotoIndex", -1, [&] {
        CPhotoCollection* found = id ? Set(set) : nullptr;
        return found ? found->IndexOfUuid(ToUuid(*id)) : -1;
    });
}

GUID* CVitrelPhotoCollection::GetPhotoId(GUID* out, int photo, int set)
{
    if (!out)
        return out;
    // Cleared first, so out holds zeros when the photo is not found or the lookup throws.
    std::memset(static_cast<void*>(out), 0, sizeof(GUID));
    Guarded("GetPhotoId", 0, [&] {
        CPhotoCollection* found = Set(set);
        // As unsigned, -1 becomes 4294967295, so one comparison turns away both negative and too
        // large indexes.
        if (found && static_cast<unsigned>(photo) < static_cast<unsigned>(found->GetCount())) {
            const PhotoUuid uuid = found->GetUuidAt(photo);
            std::memcpy(static_cast<void*>(out), uuid.bytes.data(), 16);
        }
        return 0;
    });
    return out;
}

IPhotoItem* CVitrelPhotoCollection::FindPhoto(const GUID* id, int set, int* index)
{
    // Set before the search, so that it also holds when there is no set or an exception ends the
    // call.
    if (index)
        *index = -1;
    return Guarded<IPhotoItem*>("FindPhoto", nullptr, [&]() -> IPhotoItem* {
        CPhotoCollection* found = id ? Set(set) : nullptr;
        return found ? found->Find(ToUuid(*id), index) : nullptr;
    });
}

bool CVitrelPhotoCollection::Available(CVitrelAutomation* root)
{
    WorkSpace* workspace = root ? root->GetWorkSpace() : nullptr;
    CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
    if (!document)
        return false;
    auto* face = static_cast<CVitrelPhotoCollection*>(
        static_cast<IVitrelPhotoCollection*>(root->GetHostFace(IID_IVitrelPhotoCollection)));
    // Same replacement as in CVitrelPhotoManager::Available, but here the event callback is
    // registered again along with the new face.
    if (!face || !face->IsFor(document)) {
        auto* made = new CVitrelPhotoCollection(workspace, document);
        root->SetHostFace(IID_IVitrelPhotoCollection, made, &CVitrelPhotoCollection::Available,
                      &CVitrelPhotoCollection::OnHostEvent);
        made->Release();
    }
    return true;
}

void CVitrelPhotoCollection::OnHostEvent(IVitrelAuto*, int code, intptr_t)
{
    if (code >= EVENT_PHOTO_SETS && code <= EVENT_PHOTO_SETS + 2)
        RefreshPhotoLists();
}

void InstallPhotoAutomation(CVitrelAutomation* root)
{
    if (!root)
        return;
    WorkSpace* workspace = root->GetWorkSpace();
    CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
    // The faces are installed even when no document is open; their bindings then answer null until
    // Available puts in new ones.
    auto* collection = new CVitrelPhotoCollection(workspace, document);
    root->SetHostFace(IID_IVitrelPhotoCollection, collection, &CVitrelPhotoCollection::Available,
                      &CVitrelPhotoCollection::OnHostEvent);
    collection->Release();
    auto* manager = new CVitrelPhotoManager(workspace, document);
    root->SetHostFace(IID_IVitrelPhotoManager, manager, &CVitrelPhotoManager::Available, nullptr);
    manager->Release();
}

void InstallPhotoListPage()
{
    SetScenePageMaker([](wxWindow* frame) -> wxWindow* {
        // A frame that does not belong to one of the viewer's documents gets no page.
        auto* child = dynamic_cast<wxDocMDIChildFrame*>(frame);
        auto* document = child ? dynamic_cast<CVitrelDoc*>(child->GetDocument()) : nullptr;
        if (!document)
            return nullptr;
        const PhotoFaceBinding binding(document->GetWorkSpace(), document);
        // The view gets a function, not a model pointer: each call asks the binding afresh and
        // gives null once the document is no longer the workspace's.
        auto* view = new CPhotoListView(frame, [binding]() -> IVitrelModel* { return binding.Model(); });
        // A double click on a thumbnail goes back to the scenes, which show
        // the photo the click chose.
        const WorkSpaceRef workspace = WorkSpaceRefOf(document->GetWorkSpace());
        view->SetDoubleClickAction([workspace] {
            // The workspace may be gone by the time of the click, so the reference is asked only
            // then.
            if (WorkSpace* owner = workspace.Get(); owner && owner->GetLayout())
                owner->GetLayout()->SetViewKind(0);
        });
        return view;
    });
}
