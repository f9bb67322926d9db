#include "viewer/shell/DocTemplate.h"

#include "viewer/automation/GuiMessageBox.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneFrame.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/automation/MessageBoxes.h"

#include <wx/wupdlock.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The scene windows of a document's frame, in their order.
std::vector<Scene*> FrameScenes(wxDocument* doc)
{
    std::vector<Scene*> scenes;
    wxView* view = doc ? doc->GetFirstView() : nullptr;
    auto* frame = view ? dynamic_cast<SceneFrame2*>(view->GetFrame()) : nullptr;
    for (int i = 0; frame && i < 4; ++i)
        if (SceneView* scene = frame->GetView(i))
            scenes.push_back(scene);
    return scenes;
}

// What a read may change in the scenes of the open document's frame:
// their cameras and which one is active.
struct SceneState {
    std::vector<CONFORM> cameras;
    int active = -1;

    static SceneState Of(const std::vector<Scene*>& scenes, SceneManager* manager)
    {
        SceneState state;
        for (size_t i = 0; i < scenes.size(); ++i) {
            SceneCamera* camera = scenes[i]->GetCamera();
            state.cameras.push_back(camera ? camera->GetConform() : CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
            if (manager && manager->GetActiveScene() == scenes[i])
                state.active = static_cast<int>(i);
        }
        return state;
    }
    // Puts on the scenes the cameras (and the active scene) that differ
    // from those of base: all of them when base is this state.
    void ApplyTo(const std::vector<Scene*>& scenes, SceneManager* manager, const SceneState& base) const
    {
        for (size_t i = 0; i < scenes.size() && i < cameras.size(); ++i) {
            SceneCamera* camera = scenes[i]->GetCamera();
            const bool changed = &base == this || i >= base.cameras.size() ||
                                 std::memcmp(&cameras[i], &base.cameras[i], sizeof(CONFORM)) != 0;
            if (camera && changed) {
                camera->SetConform(cameras[i]);
                scenes[i]->NeedRefresh(0);
            }
        }
        if (manager && active >= 0 && active < static_cast<int>(scenes.size()) && (&base == this || active != base.active))
            manager->SetActiveScene(scenes[static_cast<size_t>(active)]);
    }
};

}  // namespace

KavemDocTemplate::KavemDocTemplate(wxDocManager* manager, wxMDIParentFrame* mainFrame, WorkSpace* workspace)
    : wxDocTemplate(manager, "Vitrel files (*.vtrz; *.vtr)", "*.vtrz;*.vtr", wxEmptyString, "vtrz", "Vitrel.Document",
                    "Vitrel Document"),
      mainFrame_(mainFrame), workspace_(workspace)
{
}

bool KavemDocTemplate::FileMatchesTemplate(const wxString& path)
{
    return PathEndsWith(path.utf8_string(), {".mmd", ".vtr", "vtrz"});
}

wxDocument* KavemDocTemplate::DoCreateDocument()
{
    return new CVitrelDoc(workspace_);
}

wxView* KavemDocTemplate::CreateView(wxDocument* doc, long)
{
    auto* document = dynamic_cast<CVitrelDoc*>(doc);
    if (!document || !mainFrame_)
        return nullptr;
    auto* view = new SceneDocView();
    view->SetDocument(doc);
    WorkSpace* workspace = workspace_;
    StereoModeAccess stereo{[workspace] { return workspace ? workspace->GetStereoMode() : 0; },
                            [workspace](int mode) {
                                if (workspace)
                                    workspace->SetStereoMode(mode);
                            }};
    auto* frame = new SceneFrame2(mainFrame_, doc->GetUserReadableName(),
                                  workspace ? workspace->GetSceneManager() : nullptr, document->GetTreeModel(), stereo,
                                  doc, view);
    frame->Show();
    frame->SetupViews();
    return view;
}

wxDocument* KavemDocTemplate::OpenDocumentFile(const std::string& path)
{
    if (!path.empty() && !FileMatchesTemplate(wxString::FromUTF8(path))) {
        VitrelMessageBox("Cannot open \"" + path + "\": the viewer opens projects (.vtr, .vtrz and .mmd files) only.",
                         MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    const wxString name = wxString::FromUTF8(path);
    const bool planning = PathEndsWith(path, {".mmd"}) && !IsDemonstrationProject(path);
    return OpenWith(path, [&name](CVitrelDoc& doc) { return doc.OnOpenDocument(name); }, planning);
}

wxDocument* KavemDocTemplate::ImportPlanningProject(const std::string& path)
{
    if (path.empty())
        return nullptr;
    return OpenWith(path, [&path](CVitrelDoc& doc) { return doc.OpenPlanningProject(path); }, true);
}

wxDocument* KavemDocTemplate::OpenWith(const std::string& path, const std::function<bool(CVitrelDoc&)>& read,
                                       bool engine)
{
    wxDocManager* manager = GetDocumentManager();
    // The main window draws nothing while a read lays out its panels and
    // tools: a draw forced then (a toolbar's size change updates at once)
    // would meet the document's tabs before the toolkit gave them a size.
    const auto readQuietly = [&](CVitrelDoc& doc) {
        wxWindowUpdateLocker still(mainFrame_);
        return read(doc);
    };
    // Copies: a closing document leaves the manager's list.
    const wxList open = manager->GetDocuments();
    for (wxList::compatibility_iterator node = open.GetFirst(); node; node = node->GetNext())
        if (!static_cast<wxDocument*>(node->GetData())->OnSaveModified())
            return nullptr;
    auto* previous = open.GetFirst() ? dynamic_cast<CVitrelDoc*>(open.GetFirst()->GetData()) : nullptr;
    // The engine keeps one project: a planning project it loads replaces
    // the one whose objects the open document shows, so that document
    // goes first. A file the engine would refuse (it reads the whole file
    // to know) is read into a new document instead, whose read fails and
    // leaves the open one as it was.
    if (engine && previous)
        engine = previous->GetFileManager().Check(path.c_str()) == 1;
    if (path.empty() || !previous || engine) {
        // Nothing to keep: the document's frame first, then its file.
        if (!manager->CloseDocuments(true))
            return nullptr;
        wxDocument* doc = CreateDocument(wxString::FromUTF8(path), path.empty() ? wxDOC_NEW : wxDOC_SILENT);
        if (!doc)
            return nullptr;
        auto* document = dynamic_cast<CVitrelDoc*>(doc);
        const bool done = path.empty() ? doc->OnNewDocument() : document && readQuietly(*document);
        if (!done) {
            doc->DeleteAllViews();
            return nullptr;
        }
        return doc;
    }

    // The file is read into a new document while the open one stays; the
    // scenes of its frame are the ones the read places.
    SceneManager* scenes = workspace_ ? workspace_->GetSceneManager() : nullptr;
    const std::vector<Scene*> shown = FrameScenes(previous);
    const SceneState before = SceneState::Of(shown, scenes);
    const int mode = workspace_ ? workspace_->GetCurrentWorkMode() : -1;
    auto* doc = static_cast<CVitrelDoc*>(DoCreateDocument());
    doc->SetDocumentTemplate(this);
    auto restore = [&] {
        previous->BecomeWorkspaceDocument();
        delete doc;
        before.ApplyTo(shown, scenes, before);
        if (workspace_ && mode >= 0 && workspace_->GetCurrentWorkMode() != mode) {
            workspace_->SetWorkMode(mode);
            workspace_->RebuildModeTools();
        }
    };
    if (!readQuietly(*doc)) {
        restore();
        return nullptr;
    }
    const SceneState after = SceneState::Of(shown, scenes);
    if (!manager->CloseDocuments(true)) {
        restore();
        return nullptr;
    }
    doc->BecomeWorkspaceDocument();
    manager->AddDocument(doc);
    doc->SetCommandProcessor(doc->OnCreateCommandProcessor());
    if (!doc->OnCreate(wxString::FromUTF8(path), wxDOC_SILENT)) {
        doc->DeleteAllViews();
        return nullptr;
    }
    // The new frame's scenes take what the read placed.
    after.ApplyTo(FrameScenes(doc), scenes, before);
    return doc;
}
