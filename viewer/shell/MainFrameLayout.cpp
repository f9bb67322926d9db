// The main frame's window-layout file: save, load and their commands.
#include "viewer/shell/MainFrame.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/scene/MovePanel.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/LayoutFile.h"
#include "viewer/shell/ShellMessages.h"
#include "viewer/automation/ShellProfile.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelPanelBase.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/filedlg.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

// What the layout file keeps for the program run.
struct LayoutProgramState {
    std::array<std::pair<int32_t, int32_t>, 12> barSizes = InitialBarSizes();
    std::string sceneFrameDockState;
};

LayoutProgramState& ProgramState()
{
    static LayoutProgramState state;
    return state;
}

void ShowLayoutError(int stringId, const std::string& path)
{
    ShowPlainMessageBox(FormatResourceString(stringId, path), "Vitrel", MB_OK);
}

std::string NameAfterLastSeparator(const std::string& path)
{
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

wxSize SizeOf(const std::pair<int32_t, int32_t>& pair)
{
    return wxSize(pair.first, pair.second);
}

}  // namespace

std::string LayoutSaveName(const std::string& path)
{
    if (std::filesystem::path(path).has_extension())
        return path;
    return path + LoadResourceString(STRING_LAYOUT_EXTENSION);
}

void ResetLayoutProgramState()
{
    ProgramState() = LayoutProgramState();
}

bool CMainFrame::SaveLayout(const std::string& path)
{
    LayoutFileRecord record;
    if (workspace_) {
        if (CVitrelDoc* document = workspace_->GetDocument())
            record.documentName = NameAfterLastSeparator(document->GetFilename().ToStdString());
        record.mouse = workspace_->GetSceneManager()->GetMouseSetting();
        record.shooter = workspace_->GetSceneManager()->GetShooterSetting();
    }
    record.sceneMode = GetProfileInt("WorkSpace", "SceneMode", 1);
    record.textOnToolbox = GetProfileInt("WorkSpace", "TextOnToolbar", 1);
    record.frameDockState = aui_.SavePerspective().ToStdString();
    LayoutProgramState& program = ProgramState();
    record.sceneFrameDockState = program.sceneFrameDockState;
    if (sizingBar_) {
        const wxSize sizes[3] = {sizingBar_->GetHorzSize(), sizingBar_->GetVertSize(), sizingBar_->GetFloatSize()};
        for (int i = 0; i < 3; ++i)
            program.barSizes[static_cast<size_t>(i)] = {sizes[i].x, sizes[i].y};
    }
    if (movePanel_) {
        const wxRect rect = movePanel_->GetScreenRect();
        record.movePanelVisible = movePanel_->IsShown() ? 1 : 0;
        record.moveLeft = rect.x;
        record.moveTop = rect.y;
        record.moveRight = rect.x + rect.width;
        record.moveBottom = rect.y + rect.height;
    }
    record.barSizes = program.barSizes;
    if (!platform::writeFileAtomic(path, WriteLayoutFile(record))) {
        ShowLayoutError(STRING_LAYOUT_CREATE_FAILED, path);
        return false;
    }
    layoutPath_ = path;
    return true;
}

bool CMainFrame::LoadLayout(const std::string& path)
{
    // A layout is a few kilobytes: anything near this is no layout.
    constexpr std::uintmax_t kMostLayoutBytes = std::uintmax_t(16) << 20;
    const std::optional<std::string> bytes = platform::readFile(path, kMostLayoutBytes);
    if (!bytes) {
        ShowLayoutError(STRING_LAYOUT_OPEN_FAILED, path);
        return false;
    }
    LayoutFileRecord record;
    if (ReadLayoutFile(*bytes, record) != LayoutReadResult::Ok) {
        ShowLayoutError(STRING_LAYOUT_CORRUPTED, path);
        return false;
    }
    const LayoutProgramState& program = ProgramState();
    if (sizingBar_)
        sizingBar_->SetSizes(SizeOf(program.barSizes[0]), SizeOf(program.barSizes[1]), SizeOf(program.barSizes[2]));
    WriteProfileInt("WorkSpace", "SceneMode", record.sceneMode);
    if (workspace_) {
        workspace_->GetSceneManager()->SetMouseSetting(record.mouse);
        workspace_->GetSceneManager()->SetShooterSetting(record.shooter);
    }
    if (!record.documentName.empty())
        CloseDocumentsForLayout();
    WriteProfileString("WorkSpace", "File", path);
    aui_.LoadPerspective(record.frameDockState, true);
    if (record.movePanelVisible >= 0 && movePanel_) {
        // The panel has a size of its own that it cannot leave (it is not
        // resizable), so only its place is taken from the rectangle. A
        // size change asked of a panel that was never shown would also make
        // the toolkit defer its first showing until the window manager has
        // told the frame's borders, and the window manager would then place
        // it where it liked instead of here.
        movePanel_->Move(record.moveLeft, record.moveTop);
        movePanel_->Show(record.movePanelVisible == 1);
    }
    return true;
}

void CMainFrame::CloseDocumentsForLayout()
{
    std::vector<wxDocument*> documents;
    if (wxDocManager* manager = GetDocumentManager())
        for (wxDocument* document : manager->GetDocumentsVector())
            documents.push_back(document);
    if (workspace_ && workspace_->GetDocument() &&
        std::find(documents.begin(), documents.end(), workspace_->GetDocument()) == documents.end())
        documents.push_back(workspace_->GetDocument());
    for (wxDocument* document : documents) {
        // A modified document asks to be saved first; a refused close or
        // a cancelled question keeps the document.
        if (!document->Close())
            continue;
        document->DeleteAllViews();
        delete document;
    }
}

void CMainFrame::OnLayoutLoad(wxCommandEvent&)
{
    wxFileDialog dialog(this, wxEmptyString, wxEmptyString, wxEmptyString, LoadResourceString(STRING_LAYOUT_FILTER),
                        wxFD_OPEN);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const std::string path = dialog.GetPath().ToStdString();
    if (LoadLayout(path))
        layoutPath_ = path;
}

void CMainFrame::OnLayoutSave(wxCommandEvent& event)
{
    if (layoutPath_.empty())
        OnLayoutSaveAs(event);
    else
        SaveLayout(layoutPath_);
}

void CMainFrame::OnLayoutSaveAs(wxCommandEvent&)
{
    wxFileDialog dialog(this, wxEmptyString, wxEmptyString, wxEmptyString, LoadResourceString(STRING_LAYOUT_FILTER),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    SaveLayout(LayoutSaveName(dialog.GetPath().ToStdString()));
}
