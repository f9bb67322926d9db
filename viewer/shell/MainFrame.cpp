#include "viewer/shell/MainFrame.h"

#include <wx/weakref.h>

#include "viewer/automation/HostMessages.h"
#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/scene/MovePanel.h"
#include "viewer/shell/ShellMessages.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/aui/auibar.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <array>
#include <utility>

namespace {

constexpr std::array<int, 12> TOOLBOX_BUTTONS = {32823, 32824, 0, 32850, 32849, 0, 32856, 32859, 0, 33005, 33006, 34706};
constexpr std::array<int, 7> WORK_MODE_BUTTONS = {32898, 32899, 32900, 32901, 32902, 32903, 32905};
constexpr std::array<int, 4> SCENE_BUTTONS = {33155, 33156, 33157, 33158};

// Panel toggle commands and their panel ids.
constexpr std::array<std::pair<int, int>, 6> PANEL_COMMANDS = {
    {{32896, 7}, {32889, 9}, {32882, 4}, {33030, 8}, {33032, 10}, {33033, 11}}};

// A toolbar image of our own: a framed tile with the image number.
wxBitmap ToolImage(int index, const wxSize& size)
{
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    static const wxColour colours[] = {wxColour(60, 110, 170), wxColour(70, 140, 90), wxColour(170, 110, 50),
                                       wxColour(130, 80, 150)};
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(wxBrush(colours[index % 4]));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRoundedRectangle(1, 1, size.x - 2, size.y - 2, 2);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFont(wxFontInfo(std::max(6, size.y / 2)).Bold()));
    const wxString label = wxString::Format("%d", index);
    const wxSize extent = dc.GetTextExtent(label);
    dc.DrawText(label, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxAuiToolBar* MakeBar(wxWindow* parent, int id, const int* commands, size_t count, const wxSize& imageSize)
{
    auto* bar = new wxAuiToolBar(parent, id, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    bar->SetToolBitmapSize(imageSize);
    int image = 0;
    for (size_t i = 0; i < count; ++i) {
        if (commands[i] == 0)
            bar->AddSeparator();
        else
            bar->AddTool(commands[i], wxEmptyString, ToolImage(image++, imageSize));
    }
    bar->Realize();
    return bar;
}

}  // namespace

int ToolKindCommand(int kind)
{
    switch (kind) {
    case 0: return 33160;
    case 1: return 33159;
    case 2: return 33210;
    case 3: return 32893;
    case 4: return 33161;
    default: return 0;
    }
}

CMainFrame::CMainFrame(wxDocManager* manager, const wxString& title)
    : wxDocMDIParentFrame(manager, nullptr, 128, title, wxDefaultPosition, wxSize(1100, 760))
{
    aui_.SetManagedWindow(this);

    auto* menuBar = new wxMenuBar();
    auto* file = new wxMenu();
    file->Append(wxID_OPEN, "&Open...\tCtrl+O");
    AppendCommand(file, CMD_IMPORT_MMD, "&Import Kavem project...", wxITEM_NORMAL);
    menuBar->Append(file, "&File");
    auto* view = new wxMenu();
    AppendCommand(view, CMD_TOOLBOX, "&Toolbox", wxITEM_CHECK);
    AppendCommand(view, CMD_MOVEMENT_PANEL, "&Movement panel", wxITEM_CHECK);
    view->AppendSeparator();
    AppendCommand(view, CMD_LAYOUT_LOAD, "&Open workspace...", wxITEM_NORMAL);
    AppendCommand(view, CMD_LAYOUT_SAVE, "&Save workspace", wxITEM_NORMAL);
    AppendCommand(view, CMD_LAYOUT_SAVE_AS, "Save workspace &as...", wxITEM_NORMAL);
    menuBar->Append(view, "&View");
    auto* help = new wxMenu();
    AppendCommand(help, CMD_ABOUT, "&About vitrel viewer...", wxITEM_NORMAL);
    menuBar->Append(help, "&Help");
    SetMenuBar(menuBar);

    workModeBar_ = MakeBar(this, TOOLBAR_WORK_MODES, WORK_MODE_BUTTONS.data(), WORK_MODE_BUTTONS.size(), wxSize(40, 32));
    toolbox_ = MakeBar(this, TOOLBAR_TOOLBOX, TOOLBOX_BUTTONS.data(), TOOLBOX_BUTTONS.size(), wxSize(16, 15));
    sceneBar_ = MakeBar(this, TOOLBAR_SCENES, SCENE_BUTTONS.data(), SCENE_BUTTONS.size(), wxSize(16, 12));
    aui_.AddPane(workModeBar_, wxAuiPaneInfo().Name("workmodes").ToolbarPane().Top().Row(0).Position(0));
    aui_.AddPane(toolbox_, wxAuiPaneInfo().Name("toolbox").ToolbarPane().Top().Row(0).Position(1));
    aui_.AddPane(sceneBar_, wxAuiPaneInfo().Name("scenes").ToolbarPane().Top().Row(0).Position(2));
    aui_.Update();

    moveMode_ = 1;
    treeModelMove_ = nullptr;
    movePanel_ = new MovePanel(this);
    movePanel_->Move(350, GetClientSize().y - 200);
    movePanel_->Hide();

    Bind(EVT_HOST_MESSAGE, &CMainFrame::OnHostMessage, this);
    Bind(wxEVT_MENU, &CMainFrame::OnWorkModeCommand, this, CMD_WORK_MODE_FIRST, CMD_WORK_MODE_LAST);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnWorkModeUpdate, this, CMD_WORK_MODE_FIRST, CMD_WORK_MODE_LAST);
    for (const auto& [command, panel] : PANEL_COMMANDS)
        Bind(wxEVT_MENU, &CMainFrame::OnPanelToggle, this, command);
    Bind(wxEVT_MENU, &CMainFrame::OnMovementPanel, this, CMD_MOVEMENT_PANEL);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnMovementPanelUpdate, this, CMD_MOVEMENT_PANEL);
    Bind(wxEVT_MENU, &CMainFrame::OnToolbox, this, CMD_TOOLBOX);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnToolboxUpdate, this, CMD_TOOLBOX);
    Bind(wxEVT_MENU, &CMainFrame::OnLayoutLoad, this, CMD_LAYOUT_LOAD);
    Bind(wxEVT_MENU, &CMainFrame::OnLayoutSave, this, CMD_LAYOUT_SAVE);
    Bind(wxEVT_MENU, &CMainFrame::OnLayoutSaveAs, this, CMD_LAYOUT_SAVE_AS);
    // Serves plug-ins and other command targets; the frame does nothing.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        ++startupCommands_;
        event.Skip();
    }, CMD_STARTUP);

    SetMainWindow(this);
}

CMainFrame::~CMainFrame()
{
    if (GetMainWindow() == this)
        SetMainWindow(nullptr);
    aui_.UnInit();
}

void CMainFrame::AppendCommand(wxMenu* menu, int command, const wxString& text, wxItemKind kind)
{
    // Menu items cannot carry ids of 0x7fff and above: an item of its own
    // id forwards to the command.
    wxMenuItem* item = menu->Append(wxID_ANY, text, wxEmptyString, kind);
    const int itemId = item->GetId();
    Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { ProcessCommandId(command); }, itemId);
    Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& event) {
        wxUpdateUIEvent update(command);
        update.SetEventObject(this);
        if (!ProcessWindowEvent(update))
            return;
        if (update.GetSetEnabled())
            event.Enable(update.GetEnabled());
        if (update.GetSetChecked())
            event.Check(update.GetChecked());
    }, itemId);
}

bool CMainFrame::ProcessCommandId(int command)
{
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(this);
    return ProcessWindowEvent(event);
}

void CMainFrame::SetWorkSpace(WorkSpace* workspace)
{
    workspace_ = workspace;
    if (workspace_) {
        // The workspace may outlive the frame: its hooks reach the frame
        // only while it lives.
        const wxWeakRef<CMainFrame> frame(this);
        workspace_->SetRelayout([frame] {
            if (frame)
                frame->aui_.Update();
        });
        workspace_->SetModeToolsRebuild([frame] {
            if (frame)
                frame->RebuildModeTools();
        });
        workspace_->SetActiveTreeModelHook([frame](TreeModel* model) {
            if (frame)
                frame->SetActiveTreeModel(model);
        });
    }
}

void CMainFrame::SetActiveTreeModel(TreeModel* model)
{
    treeModelInfo_ = model;
    treeModelMove_ = model;
    movePanel_->SetTreeModel(model);
}

wxAuiToolBar* CMainFrame::GetToolBar(int id) const
{
    switch (id) {
    case TOOLBAR_WORK_MODES: return workModeBar_;
    case TOOLBAR_TOOLBOX: return toolbox_;
    case TOOLBAR_SCENES: return sceneBar_;
    default: return nullptr;
    }
}

void CMainFrame::RebuildModeTools()
{
    while (toolbox_->GetToolCount() > TOOLBOX_FIXED_ENTRIES)
        toolbox_->DeleteByIndex(static_cast<int>(toolbox_->GetToolCount()) - 1);
    if (CWorkModeDescriptor* mode = workspace_ ? workspace_->GetWorkMode(-1) : nullptr)
        for (int32_t kind : mode->toolKinds)
            toolbox_->AddTool(ToolKindCommand(kind), wxEmptyString, ToolImage(kind + 9, wxSize(16, 15)));
    toolbox_->Realize();
    aui_.GetPane(toolbox_).BestSize(toolbox_->GetBestSize());
    aui_.Update();
}

void CMainFrame::OnHostMessage(HostMessageEvent& event)
{
    switch (event.message()) {
    case WM_HOST_EVENT:
        if (workspace_) {
            event.MarkDelivered();
            workspace_->BroadcastEvent(static_cast<int>(event.wParam()), event.lParam());
        }
        break;
    case WM_SHOW_MESSAGE_BOX:
        ShowPlainMessageBox(LoadResourceString(static_cast<int>(event.lParam())), "Vitrel", static_cast<int>(event.wParam()));
        break;
    case WM_DELIVER_MESSAGE:
        // The record is the receiver's: delivered and freed here, or freed
        // undelivered by the event when there is no one to take it.
        if (workspace_ && workspace_->GetAutomation()) {
            event.MarkDelivered();
            DeliverPostedMessage(workspace_->GetAutomation()->GetMessageCenter(),
                                 reinterpret_cast<PostedMessageRecord*>(event.lParam()));
        }
        break;
    default:
        break;
    }
}

void CMainFrame::OnWorkModeCommand(wxCommandEvent& event)
{
    if (!workspace_)
        return;
    if (event.GetId() == CMD_WORK_MODE_BY_GUID) {
        static const GUID id = {0x83E9D2B1, 0x8160, 0x479D, {0x82, 0x51, 0xDC, 0x1F, 0xFD, 0x2D, 0x8A, 0x26}};
        workspace_->SelectWorkModeByGuid(id);
    } else {
        workspace_->SetWorkMode(event.GetId() - CMD_WORK_MODE_FIRST);
    }
    RebuildModeTools();
}

void CMainFrame::OnWorkModeUpdate(wxUpdateUIEvent& event)
{
    const int index = event.GetId() - CMD_WORK_MODE_FIRST;
    const bool exists = workspace_ && workspace_->GetWorkMode(index);
    event.Enable(event.GetId() == CMD_WORK_MODE_BY_GUID || (exists && workspace_->GetDocument()));
    event.Check(workspace_ && workspace_->GetCurrentWorkMode() == index);
}

void CMainFrame::OnPanelToggle(wxCommandEvent& event)
{
    if (!workspace_)
        return;
    for (const auto& [command, panel] : PANEL_COMMANDS)
        if (command == event.GetId()) {
            if (workspace_->FindPanel(panel))
                workspace_->ClosePanel(panel);
            else
                workspace_->ShowPanel(panel);
        }
}

void CMainFrame::OnMovementPanel(wxCommandEvent&)
{
    movePanel_->Show(!movePanel_->IsShown());
}

void CMainFrame::OnMovementPanelUpdate(wxUpdateUIEvent& event)
{
    event.Check(movePanel_->IsShown());
}

void CMainFrame::OnToolbox(wxCommandEvent&)
{
    wxAuiPaneInfo& pane = aui_.GetPane(toolbox_);
    pane.Show(!pane.IsShown());
    aui_.Update();
}

void CMainFrame::OnToolboxUpdate(wxUpdateUIEvent& event)
{
    event.Check(aui_.GetPane(toolbox_).IsShown());
}
