/*
 * Moves whole projects between files and an open document: opening and merging, importing .mmd and
 * rough files, and saving. Opening and saving both go through an image in memory, so the archive
 * form and the plain form share ReadProject and WriteProject. Reading attaches a serializer to
 * each wanted chunk, runs the stream, and then hands the results to the tree, the model and the
 * scenes in a fixed order. The flags decide what is read, and a refused merge preview clears some
 * of them midway, which the later steps rely on. Failures to read leave their reason on the
 * document; failures to save are shown in a box.
 */
#include "viewer/shell/ProjectRoads.h"

#include "api/FileManager.h"
#include "api/KavemModelImp.h"
#include "api/SolutionImp.h"
#include "platform/Paths.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/RoughImportContract.h"
#include "viewer/automation/SerializableVit.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/automation/WaitCursor.h"
#include "viewer/gem/AppraiserAgent.h"
#include "viewer/gem/ArchiveContract.h"
#include "viewer/gem/GenericDll.h"
#include "viewer/gem/InclusionChunks.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/ModelChunks.h"
#include "viewer/gem/ProjectFileProbe.h"
#include "viewer/gem/ProjectPlacement.h"
#include "viewer/gem/Recognition.h"
#include "viewer/gem/RoughWindow.h"
#include "viewer/gem/RoughWindowChunk.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/ImportedModels.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/dialogs/ImportPreviewDlg.h"
#include "viewer/shell/dialogs/SmallDialogs.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

enum : int { CMD_PROJECT_IMPORTED = 33016, HOST_EVENT_INCLUSIONS = 769 };

constexpr GUID PHOTO_KINDS[4] = {
    MakeGuid("{02110A7E-CDCD-48C4-A00F-A09D257AC121}"), MakeGuid("{71FA50DB-0C04-4475-92A2-DD1D3A2EFC51}"),
    MakeGuid("{02110A7E-CDCD-48C4-A00F-A09D257A0000}"), MakeGuid("{71FA50DB-0C04-4475-92A2-DD1D3A2E0000}")};

std::string Format(const char* format, const std::string& text)
{
    // The buffer has room for the format, the text and the end mark. That is enough for a format
    // with a single %s, whose two characters the text replaces.
    std::vector<char> out(text.size() + std::strlen(format) + 1);
    std::snprintf(out.data(), out.size(), format, text.c_str());
    return out.data();
}

std::string FormatCount(const char* format, int count)
{
    char out[512];
    std::snprintf(out, sizeof out, format, count);
    return out;
}

// The layout's update for a scope.
class LayoutUpdate {
public:
    explicit LayoutUpdate(WorkSpace* workspace) : layout_(workspace ? workspace->GetLayout() : nullptr)
    {
        // Without a workspace or layout both ends do nothing, so callers need no check of their
        // own.
        if (layout_)
            layout_->BeginUpdate();
    }
    ~LayoutUpdate()
    {
        if (layout_)
            layout_->EndUpdate();
    }

private:
    CVitrelLayout* layout_;
};

void AnnounceModel(TreeModel& tree, Kavem::KavemModel* model)
{
    // One message serves both calls: the tree's own observer face hears of the model first, then
    // the tree's observers. The reference from make is given up after both have run.
    Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(model);
    tree.ObserverFace()->OnUpdate(nullptr, created);
    tree.NotifyTreeObservers(created);
    created->Release();
}

void SelectStoredAppraiserOf(WorkSpace* workspace)
{
    // The default is chosen when nothing stored could be restored. Without a workspace or
    // automation root nothing is selected.
    CVitrelAutomation* root = workspace ? workspace->GetAutomation() : nullptr;
    if (root && !RestoreSelectedAllocation(root))
        SelectDefaultAppraiser(root);
}


ISerializable* SerializableOf(Kavem::IQueryGuid* object)
{
    // Null when the object is null or does not offer the interface; WriteProject skips such
    // entries.
    void* out = nullptr;
    return object && object->QueryGuid(Kavem::IID_ISerializable, &out) ? static_cast<ISerializable*>(out) : nullptr;
}

// A viewer inclusion nobody takes goes with its container.
void DestroyViewerInclusion(CKavemVitrelInclusion* inclusion)
{
    // The container is fetched before the release, because the inclusion may no longer exist
    // afterwards.
    C3DInclusionContainer* container = inclusion->getContainer();
    inclusion->Release();
    delete container;
}

// The archive object of the compression module, released at the end.
struct ArchiveHold {
    IVitrelArchive* archive;
    ~ArchiveHold()
    {
        if (archive)
            archive->Release();
    }
};

class ViewerProjectRoads final : public ProjectRoads {
public:
    int OpenProjectFile(CVitrelDoc& doc, const std::string& path, OpenFlags flags) override;
    int ImportMMD(CVitrelDoc& doc, const std::string& path, bool linkInclusions) override;
    int ImportRough(CVitrelDoc& doc, const std::string& path) override;
    bool SaveProject(CVitrelDoc& doc, const std::string& path) override;
    void FitScenesToStone(CVitrelDoc& doc) override;
    void SelectStoredAppraiser(CVitrelDoc& doc) override { SelectStoredAppraiserOf(doc.GetWorkSpace()); }
};

int ViewerProjectRoads::OpenProjectFile(CVitrelDoc& doc, const std::string& path, OpenFlags flags)
{
    if (!PathEndsWith(path, {"vtrz"})) {
        // A missing result is accepted when the file exists and has size 0. Such a file goes on as
        // an empty image, and the header check in ReadProject decides about it; other unreadable
        // files stop here.
        std::unique_ptr<std::vector<uint8_t>> bytes = ReadWholeFile(path);
        std::error_code error;
        if (!bytes && !(std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0)) {
            doc.SetReadFailure("The file cannot be read.");
            return 0;
        }
        CMemFile file(bytes ? std::move(*bytes) : std::vector<uint8_t>());
        return ReadProject(doc, file, flags);
    }
    C7zipperDll dll;
    // Declared after the module object, the hold is destroyed before it, so the archive is
    // released while the module object still exists.
    ArchiveHold hold{dll.CreateArchive()};
    if (!hold.archive) {
        doc.SetReadFailure("The compression module is missing: .vtrz files cannot be read.");
        return 0;
    }
    if (!hold.archive->Open(path.c_str()) || hold.archive->Size() < 1) {
        doc.SetReadFailure("Error opening file in .vtrz format: no project inside the archive.");
        return 0;
    }
    // The archive's data is copied into the memory file, so the project is read from a buffer of
    // its own.
    CMemFile file(std::vector<uint8_t>(hold.archive->Data(), hold.archive->Data() + hold.archive->Size()));
    return ReadProject(doc, file, flags);
}

bool ViewerProjectRoads::SaveProject(CVitrelDoc& doc, const std::string& path)
{
    // The project is written to memory first. If that fails, the target has not been touched and
    // an existing project there stays as it was.
    CMemFile image;
    if (!WriteProject(doc, image)) {
        VitrelMessageBox(Format("Error when saving file:\n%s", path), MB_OK | MB_ICONERROR);
        return false;
    }
    if (PathEndsWith(path, {"vtrz"})) {
        // The module writes beside the target and renames when whole.
        const std::filesystem::path target(path);
        // The entry inside the archive takes the target's stem: stone.vtrz holds stone.vtr.
        const std::string inner = target.stem().string() + ".vtr";
        C7zipperDll dll;
        ArchiveHold hold{dll.CreateArchive()};
        const auto& bytes = image.bytes();
        if (!hold.archive ||
            !hold.archive->Compress(bytes.data(), static_cast<uint32_t>(bytes.size()), inner.c_str(), path.c_str())) {
            VitrelMessageBox("Error when saving file in .vtrz format. Please try again with .vtr format.", MB_OK);
            return false;
        }
        return true;
    }
    if (!platform::writeFileAtomic(path, image.text())) {
        VitrelMessageBox(Format("Error when saving file:\n%s", path), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

int ViewerProjectRoads::ImportMMD(CVitrelDoc& doc, const std::string& path, bool linkInclusions)
{
    WorkSpace* workspace = doc.GetWorkSpace();
    TreeModel& tree = *doc.GetTreeModel();
    if (workspace)
        workspace->SetWorkMode(1);
    int result = 0;
    {
        // Whatever the load answers, the tree's updates and the cursor
        // come back.
        HeldTreeUpdates held(&tree);
        WaitCursor wait;
        std::vector<CKavemVitrelInclusion*> made;
        {
            // The factory is installed for the whole file manager, not just for this load. It
            // lives on the stack and points to the local list, so it must be taken out again
            // before this block ends.
            CVitrelInclusionFactory factory(&made);
            Kavem::FileManager::SetVitrelInclusionFactory(&factory);
            std::string reason;
            result = doc.GetFileManager().Load(path.c_str(), &reason);
            if (!result)
                doc.SetReadFailure(reason);
            Kavem::FileManager::SetVitrelInclusionFactory(nullptr);
        }
        // The collected inclusions belong to this function until the tree takes them. After a
        // failed load, or when linking was not asked for, they are destroyed with their
        // containers; only the failure ends the import.
        if (!result || !linkInclusions) {
            for (CKavemVitrelInclusion* inclusion : made)
                DestroyViewerInclusion(inclusion);
            if (!result)
                return 0;
        } else {
            for (CKavemVitrelInclusion* inclusion : made)
                tree.AddInclusion(inclusion);
        }
        SceneManager* scenes = workspace ? workspace->GetSceneManager() : nullptr;
        if (scenes && scenes->GetSceneCount() > 0)
            scenes->SetActiveScene(scenes->GetScene(0));

        double basis[6] = {};
        // The first three of the six values are passed on in reverse order, the last three as they
        // stand, with scale 1. A file without the entry resets the placement to a default one, so
        // nothing stays from an earlier project.
        if (ProjectFileProbe(path).GetDoubles("Export basis", 6, basis)) {
            const CONFORM placement =
                PlacementFromAngles(basis[2], basis[1], basis[0], basis[3], basis[4], basis[5], 1.0);
            doc.GetModel()->SetPlacement(BASIS(placement, 7));
        } else {
            doc.GetModel()->SetPlacement(BASIS());
        }
        doc.FitScenesToStone();
        // The command is queued, not sent: its handlers run from the event loop, after this import
        // has gone on to set the document and title.
        if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
            main->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, CMD_PROJECT_IMPORTED));
        if (workspace)
            workspace->SetDocument(&doc);
    }
    // When no separator is found, find_last_of gives npos, and adding 1 wraps to 0, so the whole
    // path is the title. Example: /data/stone.mmd gives the title stone and the autosave name
    // stone.vtr.
    std::string title = path.substr(path.find_last_of("/\\") + 1);
    if (PathEndsWith(title, {".mmd"}))
        title.resize(title.size() - 4);
    doc.SetTitle(wxString::FromUTF8(title));
    if (workspace)
        workspace->RebuildModeTools();
    doc.OpenAutosaveFile(title + ".vtr");
    SelectStoredAppraiserOf(workspace);
    return result;
}

int ViewerProjectRoads::ImportRough(CVitrelDoc& doc, const std::string& path)
{
    WorkSpace* workspace = doc.GetWorkSpace();
    AnnounceModel(*doc.GetTreeModel(), Kavem::KavemModel::make());
    CVitrelAutomation* root = workspace ? workspace->GetAutomation() : nullptr;
    void* out = nullptr;
    if (!root || !root->GetInterface(IID_IVitrelSetRough, &out) || !out) {
        doc.SetReadFailure("Rough files cannot be imported: the rough import is not enabled.");
        return 0;
    }
    auto* setRough = static_cast<IVitrelSetRough*>(out);
    setRough->AddRef();
    // Each return from here on passes through this holder. It drops the reader, if one was
    // obtained, and then the reference on the rough setter taken just above.
    struct Releases {
        IVitrelSetRough* setRough;
        IBlwInterface* reader = nullptr;
        ~Releases()
        {
            if (reader)
                reader->Release();
            setRough->Release();
        }
    } hold{setRough};

    // The reader, through the provider a plug-in registered.
    IRoughFileReader* reader = nullptr;
    // The variable is used again, so it is cleared first; otherwise the setter's pointer could
    // pass for a provider.
    out = nullptr;
    if (root->GetInterface(IID_IRoughReaderProvider, &out) && out) {
        void* face = nullptr;
        auto* provider = static_cast<IBlwInterface*>(out);
        if (provider->QueryInterface(&IID_IRoughReaderProvider, &face) == 0 && face) {
            if (IBlwInterface* object = static_cast<IRoughReaderProvider*>(face)->GetObjectById(IID_IRoughFileReader)) {
                // The object is stored for release before its reader face is asked for, so it is
                // released even when it has no such face.
                hold.reader = object;
                void* readerFace = nullptr;
                if (object->QueryInterface(&IID_IRoughFileReader, &readerFace) == 0)
                    reader = static_cast<IRoughFileReader*>(readerFace);
            }
        }
    }
    if (!reader) {
        doc.SetReadFailure("No rough reader is installed.");
        return 0;
    }
    if (reader->Open(path.c_str(), IRoughFileReader::OPEN_READ_ROUGH) < 0) {
        doc.SetReadFailure("The rough reader cannot read the file.");
        return 0;
    }
    // The first kind present wins, and reaching 3 means there is none. Example: if kind 0 is
    // absent and kind 1 present, the setter gets null, the rough, null.
    int kind = 0;
    while (kind < 3 && !reader->HasRough(kind))
        ++kind;
    if (kind == 3) {
        doc.SetReadFailure("The file holds no rough.");
        return 0;
    }
    const POLYHEDRON* rough = reader->GetRough(kind);
    const POLYHEDRON* kinds[3] = {nullptr, nullptr, nullptr};
    kinds[kind] = rough;
    if (!setRough->SetRough(kinds[0], kinds[1], kinds[2]))
        VitrelMessageBox("SetRough failed", MB_OK);

    // Recognition information is optional. It is passed on when the reader has some and the
    // automation root offers a holder for it; the import succeeds either way.
    if (IBlwInterface* information = reader->GetRecognitionInfo()) {
        out = nullptr;
        void* face = nullptr;
        if (root->GetInterface(IID_IRecognitionInfoHolder, &out) && out &&
            static_cast<IBlwInterface*>(out)->QueryInterface(&IID_IRecognitionInfoHolder, &face) == 0 && face)
            static_cast<IRecognitionInfoHolder*>(face)->TakeInformation(RECOGNITION_INFO_KEY, information);
    }
    if (workspace)
        workspace->SetWorkMode(1);
    return 1;
}

void ViewerProjectRoads::FitScenesToStone(CVitrelDoc& doc)
{
    ModelTreeItem* top = doc.GetTreeModel()->GetTopItem();
    Kavem::KavemModel* model = top ? top->GetModel() : nullptr;
    Kavem::ScannedModel* scanned = model ? model->getScannedModel() : nullptr;
    ModelBounds bounds;
    // Written as a negated comparison, the test turns away a size that is not a number as well as
    // zero and negative ones, before the division below.
    if (!scanned || !GetModelBounds(scanned, &bounds) || !(bounds.size > 0))
        return;
    SceneManager* scenes = doc.GetWorkSpace() ? doc.GetWorkSpace()->GetSceneManager() : nullptr;
    if (!scenes)
        return;
    // The scale brings the stone to a size of 1.7 in the scene: a stone of size 3.4 gets 0.5.
    const double scale = 1.7 / bounds.size;
    for (int i = 0; i < scenes->GetSceneCount(); ++i) {
        SceneCamera* camera = scenes->GetScene(i)->GetCamera();
        if (!camera)
            continue;
        // Just the camera's spin survives. Its shift and scale are reset and the stone's offset is
        // taken away, so the direction of view is kept while the view is centred on the stone.
        const CONFORM view = camera->GetConform();
        camera->SetConform(BASIS(view.spin, DEVORU(0, 0, 0), 1.0, 0) >>
                           BASIS(getIdentitySpin(), -bounds.offset, 1.0, 0));
    }
    scenes->CenterOnObject(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), scale));
}

ImportPreview& InstalledImportPreview()
{
    // One preview is shared by the whole program. While it is empty, RunImportPreview shows the
    // dialog; SetImportPreview puts another function in its place.
    static ImportPreview preview;
    return preview;
}

// The preview dialog over the document's scenes; OK takes its import
// options back into the flags.
ImportPreviewAnswer ShowImportPreview(CVitrelDoc& doc, OpenFlags& flags, ModelTreeItem* top, ModelTreeItem* imported)
{
    ImportPreviewAnswer answer;
    // With boxes going to the log, or without an application, nobody could answer a dialog, so the
    // default answer is returned and the flags stay as they are.
    if (MessageBoxesToLog() || !wxTheApp)
        return answer;
    WorkSpace* workspace = doc.GetWorkSpace();
    CImportProjectPreviewDlg dialog(dynamic_cast<wxWindow*>(GetMainWindow()));
    dialog.SetScenes(workspace ? workspace->GetSceneManager() : nullptr, doc.GetTreeModel());
    // The dialog gets all six options, but only the last three are taken back: the project has
    // been read by now, so the choice of merge and model can no longer change. After a cancel
    // neither flags nor placement are touched.
    uint8_t options[6] = {flags.merge, flags.newModel, flags.model, flags.solutions, flags.inclusions,
                          flags.inclusionKinds};
    dialog.SetOptions(options);
    dialog.SetItems(top->GetModel(), imported->GetModel());
    answer.accepted = dialog.ShowModal() == wxID_OK;
    if (answer.accepted) {
        flags.solutions = options[3] != 0;
        flags.inclusions = options[4] != 0;
        flags.inclusionKinds = options[5] != 0;
        answer.apply = dialog.IsMatched();
        answer.transform = dialog.GetPlacement();
    }
    return answer;
}

ImportPreviewAnswer RunImportPreview(CVitrelDoc& doc, OpenFlags& flags, ModelTreeItem* top, ModelTreeItem* imported)
{
    if (InstalledImportPreview())
        return InstalledImportPreview()(doc, flags, top, imported);
    return ShowImportPreview(doc, flags, top, imported);
}

}  // namespace

void SetImportPreview(ImportPreview preview) { InstalledImportPreview() = std::move(preview); }

bool IsPhotoInclusionKind(const GUID& kind)
{
    // All bytes of the GUID are compared. Although kind is a reference, sizeof gives the size of
    // the GUID itself.
    for (const GUID& photo : PHOTO_KINDS)
        if (std::memcmp(&photo, &kind, sizeof kind) == 0)
            return true;
    return false;
}

std::vector<CKavemVitrelInclusion*> FilterProjectInclusions(const std::vector<CKavemVitrelInclusion*>& read,
                                                            const OpenFlags& flags, TreeModel& tree, int* duplicates)
{
    // The function takes over the inclusions it is given: those it drops are destroyed, the rest
    // are returned in their order. It adds to the duplicate count without resetting it, so the
    // caller must start it at 0.
    std::vector<CKavemVitrelInclusion*> kept;
    for (CKavemVitrelInclusion* inclusion : read) {
        // Photo inclusions follow inclusionKinds and the others follow inclusions. With inclusions
        // set and inclusionKinds clear, photos go and the rest stay. With both set nothing can be
        // dropped by kind, so the type is not looked at. An inclusion without a container counts
        // as no photo.
        if (!(flags.inclusions && flags.inclusionKinds)) {
            const C3DInclusionContainer* container = inclusion->getContainer();
            const bool photo = container && IsPhotoInclusionKind(container->GetTypeId());
            if (photo ? !flags.inclusionKinds : !flags.inclusions) {
                DestroyViewerInclusion(inclusion);
                continue;
            }
        }
        // The comparison is with what the tree holds already; this batch is added later, by
        // AddReadInclusions. Duplicates are counted for any read but dropped only when merging.
        if (tree.HasInclusion(inclusion)) {
            ++*duplicates;
            if (flags.merge) {
                DestroyViewerInclusion(inclusion);
                continue;
            }
        }
        kept.push_back(inclusion);
    }
    return kept;
}

namespace {

// False, with the reason on the document, when the file is no project.
bool ReadProjectHeader(CVitrelDoc& doc, CVitrelStream& stream)
{
    // A wrong header shows itself either as a false answer or as an exception; both end as a
    // reason on the document.
    try {
        if (!stream.ReadHeader()) {
            doc.SetReadFailure("The file is no Vitrel project.");
            return false;
        }
    } catch (const CVitrelStreamException& error) {
        GemLog(error.what());
        doc.SetReadFailure(std::string("The file is no Vitrel project: ") + error.what());
        return false;
    }
    return true;
}

// The record factory of the model the project is read into: a new one
// (makeModel) or the open top model's; null, with the reason on the
// document, when there is none.
Kavem::ISerializableFactory* ProjectModelFactory(CVitrelDoc& doc, TreeModel& tree, bool makeModel,
                                                 Kavem::KavemModel*& engine)
{
    if (makeModel)
        engine = Kavem::KavemModel::make();
    else if (ModelTreeItem* top = tree.GetTopItem())
        engine = top->GetModel();
    void* out = nullptr;
    if (!engine || !engine->QueryGuid(Kavem::IID_ISerializableFactory, &out) || !out) {
        // A model made here has not reached the tree yet, so it must be destroyed here. The open
        // top model belongs to the tree and is left alone.
        if (makeModel && engine)
            Kavem::KavemModel::destroy(engine);
        doc.SetReadFailure("There is no model to read the project into.");
        return nullptr;
    }
    return static_cast<Kavem::ISerializableFactory*>(out);
}

// The merged project's model, the last under the root: previewed against
// the open one when it comes as a new model (a refusal drops the
// inclusions and solutions of flags), and its solutions added.
ModelTreeItem* PlaceMergedModel(CVitrelDoc& doc, OpenFlags& flags, TreeModel& tree, bool& accepted,
                                ImportPreviewAnswer& placement)
{
    ModelTreeItem* imported = nullptr;
    const std::vector<TreeItem*> children = tree.GetRootItem()->GetChildren();
    ModelTreeItem* top = tree.GetTopItem();
    if (children.size() > 1)
        imported = dynamic_cast<ModelTreeItem*>(children.back());
    // Without a preview the caller's value of accepted stands. A refusal clears the flags through
    // the reference, so the solutions below are skipped and FilterProjectInclusions later destroys
    // what was read.
    if (flags.newModel && imported && top && imported != top) {
        SetScanModelsField(imported->GetModel(), SCAN_MODEL_MOVED);
        const ImportPreviewAnswer answer = RunImportPreview(doc, flags, top, imported);
        accepted = answer.accepted;
        if (accepted)
            placement = answer;
        else
            flags.inclusionKinds = flags.solutions = flags.inclusions = false;
    }
    if (imported && top && imported != top && accepted && flags.solutions)
        AddImportedSolutions(&tree, imported->GetModel(), placement.apply, placement.transform);
    return imported;
}

// The inclusions of the inclusion chunks, else those of the older records
// with their grades; the older records' containers go.
void CollectReadInclusions(const std::vector<C3DInclusionSerializer*>& listB, std::vector<MMEInclusion>& listA,
                           std::vector<CKavemVitrelInclusion*>& read)
{
    // One serializer in the list is enough to choose the newer chunks, even if it read nothing.
    // The older records are then dropped, so the same inclusions are not taken twice.
    if (!listB.empty()) {
        for (C3DInclusionSerializer* serializer : listB)
            if (serializer->WasRead())
                if (CKavemVitrelInclusion* inclusion = serializer->TakeInclusion())
                    read.push_back(inclusion);
        for (MMEInclusion& entry : listA)
            delete entry.container;
    } else {
        for (MMEInclusion& entry : listA) {
            auto* inclusion = new CKavemVitrelInclusion(entry.container);
            SetGradeByName(inclusion, entry.grade);
            read.push_back(inclusion);
        }
    }
    // Each container has by now been deleted or given to an inclusion, so the list must not keep
    // pointers to them.
    listA.clear();
}

// The taken inclusions into the tree (placed as the preview answered),
// announced once; a refused merge destroys them.
void AddReadInclusions(WorkSpace* workspace, TreeModel& tree, const std::vector<CKavemVitrelInclusion*>& taken,
                       bool accepted, const ImportPreviewAnswer& placement)
{
    // Broadcasting is switched off while the inclusions go in one by one and then set back to its
    // former state. The inner scope ends first, so the tree's held updates are over when the
    // single event goes out.
    const bool broadcasting = workspace && workspace->IsBroadcasting();
    if (workspace)
        workspace->SetBroadcasting(false);
    {
        HeldTreeUpdates held(&tree);
        for (CKavemVitrelInclusion* inclusion : taken) {
            // The transform comes before the insertion, so the tree receives the inclusion already
            // in its final place.
            if (accepted && placement.apply)
                inclusion->applyTransform(&placement.transform);
            if (accepted)
                tree.AddInclusion(inclusion);
            else
                DestroyViewerInclusion(inclusion);
        }
    }
    if (workspace) {
        workspace->SetBroadcasting(broadcasting);
        workspace->BroadcastEvent(HOST_EVENT_INCLUSIONS, 0);
    }
}

}  // namespace

// Returns 1 when the project was read, even if its preview was refused, and 0 with the reason on
// the document otherwise. Nothing reaches the tree or the rough windows until all chunks have been
// read, so a damaged file can be dropped at that point. The order afterwards matters: the merge
// preview may change flags, the inclusions are filtered by those flags, and the serializers are
// finished after their results have been used.
int ReadProject(CVitrelDoc& doc, CFile& file, OpenFlags flags)
{
    WorkSpace* workspace = doc.GetWorkSpace();
    TreeModel& tree = *doc.GetTreeModel();
    CVitrelStream stream(file, 0);
    if (!ReadProjectHeader(doc, stream))
        return 0;
    // A new model is made for a plain read with its model and for a merge that brings one.
    // Otherwise the records go into the open top model.
    const bool makeModel = flags.model || flags.newModel;
    Kavem::KavemModel* engine = nullptr;
    Kavem::ISerializableFactory* factory = ProjectModelFactory(doc, tree, makeModel, engine);
    if (!factory)
        return 0;
    bool recordHandedOut = false;
    CVitrelAutomation* root = workspace ? workspace->GetAutomation() : nullptr;
    ISerializableVitRegistrator* registry = root ? root->GetSerializerRegistry() : nullptr;
    SceneManager* scenes = workspace ? workspace->GetSceneManager() : nullptr;
    CVitrelModel* model = doc.GetModel();
    // These two and the entries of listB point to serializers attached to the stream. They are
    // used after the chunks are read, but before ForEachChunkFinish.
    CAuxModelSerializer* aux = nullptr;
    CPositionSerializer* position = nullptr;
    std::vector<MMEInclusion> listA;
    std::vector<C3DInclusionSerializer*> listB;
    // Rough windows reach the model only once the whole project was read.
    std::vector<std::unique_ptr<RoughWindowRecord>> roughWindows;

    LayoutUpdate update(workspace);
    // Null is the answer for a chunk that the flags leave out. The choice uses the caller's flags,
    // since the preview changes them only after reading.
    AttachChunkSerializers(stream, [&](int type) -> ISerializable* {
        switch (type) {
        case CHUNK_ENGINE_MODEL:
            if (!flags.model)
                return nullptr;
            recordHandedOut = true;
            return factory->create(type);
        case CHUNK_ENGINE_SCANNED_MODEL:
            return flags.model ? factory->create(type) : nullptr;
        case CHUNK_ENGINE_SOLUTION:
            return flags.solutions ? factory->create(type) : nullptr;
        case CHUNK_ENGINE_INCLUSION:
            return flags.inclusions ? factory->create(type) : nullptr;
        case CHUNK_MME_INCLUSIONS:
            return flags.inclusions ? new CMMEInclusionLoader(&listA) : nullptr;
        case CHUNK_ALLOCATION_STATE:
            return flags.inclusions ? new CAllocationStateSerializer() : nullptr;
        case CHUNK_3D_INCLUSION:
        case CHUNK_3D_INCLUSION_ALTERNATE: {
            if (!flags.inclusions)
                return nullptr;
            auto* serializer = new C3DInclusionSerializer(nullptr, type);
            listB.push_back(serializer);
            return serializer;
        }
        case CHUNK_MISC_INFO:
            // Like the position, immersion and rough window chunks below, this belongs to the
            // document and not to the model, so a merge leaves the open document's own values in
            // place.
            return flags.merge ? nullptr : new CMiscInfoSerializer(model, true);
        case CHUNK_POSITION:
            // The assignment is part of the expression: position stays null when the chunk is
            // skipped or never met, and the later step tests for that. The auxiliary model below
            // works the same way.
            return flags.merge || !scenes ? nullptr : position = new CPositionSerializer(scenes);
        case CHUNK_AUX_MODEL:
            return flags.model && !flags.merge ? aux = new CAuxModelSerializer(model, true) : nullptr;
        case CHUNK_IMMERSION_DATA:
            return flags.merge ? nullptr : new CImmersionDataSerializer(model, true);
        case CHUNK_ROUGH_WINDOW:
            if (flags.merge || !model)
                return nullptr;
            // The list owns the record and the serializer fills it through a plain pointer. Each
            // record has its own allocation, so its address holds when the list grows.
            roughWindows.push_back(std::make_unique<RoughWindowRecord>());
            return new CRoughWindowSerializer(roughWindows.back().get());
        default:
            if (type >= CHUNK_PLUGIN_FIRST && type <= CHUNK_PLUGIN_LAST && !flags.merge && registry)
                return MakePluginChunkSerializer(registry, type);
            return nullptr;
        }
    });
    // A factory whose model record was never asked for goes with it.
    auto releaseFactory = [&] {
        if (!recordHandedOut)
            factory->create(CHUNK_ENGINE_MODEL)->Release();
    };
    try {
        stream.ReadChunks();
    } catch (const std::exception& error) {
        GemLog(std::string("project not read: ") + error.what());
        doc.SetReadFailure(std::string("The project is damaged: ") + error.what());
        // The clean-up goes from the readers to the engine: the factory was obtained from the
        // engine model, so it must be released before that model is destroyed. An open model that
        // was read into is not destroyed.
        stream.ForEachChunkFinish();
        releaseFactory();
        for (MMEInclusion& entry : listA)
            delete entry.container;
        if (makeModel)
            Kavem::KavemModel::destroy(engine);
        return 0;
    }
    if (makeModel) {
        // The solutions are renumbered before the tree hears of the model, so observers meet the
        // new numbers.
        RenumberSolutions(engine);
        AnnounceModel(tree, engine);
    }
    // Records exist only if the document has a model, because the chunk callback tests for it, so
    // the pointer needs no test here.
    for (std::unique_ptr<RoughWindowRecord>& window : roughWindows)
        model->AddRoughWindow(std::move(window));

    // The project's own model arrives last under the root when merging.
    ModelTreeItem* imported = nullptr;
    // Reads that show no preview count as accepted.
    bool accepted = true;
    ImportPreviewAnswer placement;
    if (flags.merge)
        imported = PlaceMergedModel(doc, flags, tree, accepted, placement);

    // The viewer's inclusions: those of the inclusion chunks, else those
    // of the older records with their grades.
    std::vector<CKavemVitrelInclusion*> read;
    std::unique_ptr<CInfoDlg> info;
    if (!listB.empty() && wxTheApp && !MessageBoxesToLog()) {
        info = std::make_unique<CInfoDlg>(dynamic_cast<wxWindow*>(GetMainWindow()));
        info->SetText("Processing inclusions\nplease wait...");
        info->Show();
    }
    CollectReadInclusions(listB, listA, read);
    int duplicates = 0;
    // This must follow PlaceMergedModel, whose refusal clears the flags used here, and must come
    // before the insertion, or the inclusions would be found as their own duplicates.
    const std::vector<CKavemVitrelInclusion*> taken = FilterProjectInclusions(read, flags, tree, &duplicates);
    if (info) {
        info->SetText("");
        info->Hide();
        info.reset();
    }
    AddReadInclusions(workspace, tree, taken, accepted, placement);

    if (!flags.merge) {
        // The auxiliary data waits until the model and inclusions are in the tree.
        if (aux)
            aux->Apply();
        if (workspace)
            workspace->SetWorkMode(1);
    }
    // The stored selection is brought back while the readers still hold
    // what they read.
    if (position)
        position->SelectStoredItem();
    // From here on aux, position and the entries of listB must not be used.
    stream.ForEachChunkFinish();
    releaseFactory();
    if (workspace) {
        workspace->RebuildModeTools();
        workspace->SetDocument(&doc);
    }
    // Example: if 3 of 10 merged inclusions are in the tree already, 7 are added and the warning
    // names 3.
    if (flags.merge && accepted && duplicates > 0)
        VitrelMessageBox(FormatCount("Warning: %d inclusions from imported file already exist in the current file and "
                                     "will be skipped to avoid collisions",
                                     duplicates),
                         MB_OK);
    // A merged model is temporary: by now its solutions and inclusions have been taken over or
    // refused. Since imported is set only when merging, a new model from a plain read stays.
    if (flags.newModel && imported)
        tree.GetRootItem()->RemoveModel(imported->GetModel());
    // A plain read does not mark the document as modified, and neither does a refused merge.
    if (flags.merge && accepted)
        doc.Modify(true);
    if (scenes)
        scenes->RefreshScenes(0);
    SelectStoredAppraiserOf(workspace);
    return 1;
}

// Collects a serializer for each part of the document and lets the stream write them in that
// order: engine records, viewer inclusions, then document data. A document without a top model
// still writes the rest. The answer is false when the stream fails or throws, and the exception's
// text goes to the log.
bool WriteProject(CVitrelDoc& doc, CFile& file)
{
    WorkSpace* workspace = doc.GetWorkSpace();
    TreeModel& tree = *doc.GetTreeModel();
    CVitrelStream stream(file, CVitrelStream::STATE_WRITE);
    std::vector<ISerializable*> chunks;
    if (ModelTreeItem* top = tree.GetTopItem()) {
        Kavem::KavemModel* engine = top->GetModel();
        chunks.push_back(SerializableOf(engine));
        chunks.push_back(SerializableOf(engine->getScannedModel()));
        for (Kavem::Solution* solution : CollectEngineItems(engine->solutions()))
            chunks.push_back(SerializableOf(solution));
        for (Kavem::Inclusion* inclusion : CollectEngineItems(engine->inclusions()))
            chunks.push_back(SerializableOf(inclusion));
    }
    for (CKavemVitrelInclusion* inclusion : tree.GetInclusions())
        chunks.push_back(new C3DInclusionSerializer(inclusion, 0));
    // The grades are gathered from the same engine collection, through the same call, as the
    // inclusion records above.
    if (ModelTreeItem* top = tree.GetTopItem())
        chunks.push_back(new CAllocationStateSerializer(CollectEngineItems(top->GetModel()->inclusions())));
    CVitrelModel* model = doc.GetModel();
    chunks.push_back(new CMiscInfoSerializer(model, false));
    if (model)
        chunks.push_back(new CAuxModelSerializer(model, false));
    chunks.push_back(new CImmersionDataSerializer(model, false));
    if (model)
        for (int i = 0; i < model->GetRoughWindowCount(); ++i)
            chunks.push_back(new CRoughWindowSerializer(model->GetRoughWindow(i)));
    if (workspace && workspace->GetSceneManager())
        chunks.push_back(new CPositionSerializer(workspace->GetSceneManager()));
    bool written = false;
    // Engine objects that offer no serializer left a null in the list, which is passed over.
    for (ISerializable* chunk : chunks)
        if (chunk)
            stream.AddChunk(chunk);
    try {
        written = stream.WriteFile();
    } catch (const std::exception& error) {
        GemLog(std::string("project not written: ") + error.what());
    }
    // The serializers are finished after a failed write too, since the exception was caught above.
    stream.ForEachChunkFinish();
    return written;
}

void InstallProjectRoads()
{
    // The document class keeps a pointer to this object, so it is static and outlives the call.
    // Calling again installs the same object.
    static ViewerProjectRoads roads;
    CVitrelDoc::SetProjectRoads(&roads);
}
