/*
 * Builds the main window's menus, dockable toolbars and movement panel, and routes commands from
 * them to the workspace, the active scene or the frame itself. Items made by AppendCommand have
 * ids of their own and resend the real command through ProcessCommandId, so a menu item and a
 * toolbar button end in the same handler. The constructor builds the bars, docks them and binds
 * the handlers; SetWorkSpace comes later, adds the panel items and installs hooks through which
 * the workspace calls back. Handlers test workspace_ before they use it, since the frame also runs
 * without one.
 */
#include "viewer/shell/MainFrame.h"

#include <wx/weakref.h>

#include "viewer/automation/HostMessages.h"
#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/VitrelAutomation.h"
#include "api/AppraiserContainers.h"
#include "viewer/automation/ShellProfile.h"
#include "viewer/scene/CommandMenu.h"
#include "viewer/scene/MovePanel.h"
#include "viewer/scene/SceneFrame.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/ShellMessages.h"
#include "viewer/shell/TreeItem.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelPanelBase.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/shell/dialogs/SmallDialogs.h"

#include <wx/aui/auibar.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

// Starts from the application's workspace, not from the frame's workspace_. The answer is null
// without a workspace or scene manager, and also when the active scene is missing or is not a
// SceneView, because dynamic_cast gives null for both; callers have to test it.
static SceneView* ActiveSceneViewOfApp()
{
    WorkSpace* workspace = GetAppWorkSpace();
    SceneManager* manager = workspace ? workspace->GetSceneManager() : nullptr;
    return manager ? dynamic_cast<SceneView*>(manager->GetActiveScene()) : nullptr;
}

namespace {

// A 0 makes a separator in MakeBar. Separators count as entries of the bar, so a change of this
// list has to be matched by TOOLBOX_FIXED_ENTRIES, down to which RebuildModeTools deletes.
constexpr std::array<int, 12> TOOLBOX_BUTTONS = {32823, 32824, 0, 32850, 32849, 0, 32856, 32859, 0, 33005, 33006, 34706};
constexpr std::array<int, 7> WORK_MODE_BUTTONS = {32898, 32899, 32900, 32901, 32902, 32903, 32905};
constexpr std::array<int, 4> SCENE_BUTTONS = {33155, 33156, 33157, 33158};

// The status-line texts of the frame's commands (the tooltips of their
// toolbar buttons) and their shorter menu labels.
struct CommandEntry {
    int command;
    // An & marks the menu mnemonic and a tab comes before the shortcut key, as wxWidgets menus
    // expect.
    const char* label;
    const char* text;
};

// Looked up by command, so the order of the rows is free; of two rows with the same command only
// the first would be found. The strings are read as UTF-8.
constexpr CommandEntry COMMANDS[] = {
    {wxID_OPEN, "&Open...\tCtrl+O", "Open a project"},
    {CMD_IMPORT_MMD, "&Import Kavem project...", "Import a planning project as a new document"},
    {CMD_IMPORT_INTO_DOCUMENT, "Import into &open document...", "Import a project into the open document"},
    {CMD_LAYOUT_LOAD, "Open &workspace...", "Load the window layout from a file"},
    {CMD_LAYOUT_SAVE, "&Save workspace", "Save the window layout"},
    {CMD_LAYOUT_SAVE_AS, "Save workspace &as...", "Save the window layout in another file"},
    {wxID_EXIT, "E&xit", "Quit the program"},
    {CMD_TOOLBOX, "&Toolbox", "Toolbox"},
    {CMD_TOOLBOX_TEXTS, "Text on toolbo&x", "Show-hide text on toolbox"},
    {CMD_MOVEMENT_PANEL, "&Movement panel",
     "Show/hide a Movement Panel, which controls movement and rotation of model and stone"},
    {32882, "T&ree pane", "On/off tree pane"},
    {32896, "&Photo collection panel", "Show Photo Collection Panel"},
    {32889, "&Inclusion distance window", "Show/hide inclusion distance window"},
    {33030, "Panel &8", "Show/hide panel 8"},
    {33032, "Parametric &panel", "Show/hide the parametric panel"},
    {33033, "Panel 1&1", "Show/hide panel 11"},
    {CMD_FULL_INFORMATION, "&Full information", "Show full information about objects"},
    {CMD_MINIMUM_INFORMATION, "Mi&nimum information", "Show minimum inforamtion about objects"},
    {CMD_MOVE_VIEWPORT, "Move scene &viewport", "Move scene viewport"},
    {CMD_MOVE_OBJECT_INDIRECT, "Move object &indirect", "Move object indirect"},
    {32850, "&Move object", "Move object by mouse"},
    {32849, "&Rotate object", "Rotate object by mouse"},
    {32856, "'One scene' mode", "'One scene' mode"},
    {32857, "'Two scenes' mode", "'Two scenes' mode"},
    {32858, "Custom mode", "Custom mode"},
    {32859, "Custom mode 2", "Custom mode 2"},
    {33005, "Zoom &In", "Zoom In"},
    {33006, "Zoom &Out", "Zoom Out"},
    {34706, "&Stereo", "Switch the stereo output on or off"},
    {33155, "Activate Scene &1", "Activate Scene 1 (top-left)"},
    {33156, "Activate Scene &2", "Activate Scene 2 (top-right)"},
    {33157, "Activate Scene &3", "Activate Scene 3 (bottom-left)"},
    {33158, "Activate Scene &4", "Activate Scene 4 (bottom-right)"},
    {32891, "Render &mode...", "Render mode"},
    {CMD_HDR_RENDERING, "&HDR rendering (GPU)",
     "Show/hide the rendering plug-in's HDR picture of the current diamond in the active scene"},
    {33015, "&Colour and light...", "Colour and light of the scenes"},
    {CMD_SELECT_APPRAISER, "Select active &appraiser...", "Select active appraiser..."},
    {33404, "Inclusion &statistics...", "Inclusion statistics"},
    {33160, "Lighting", "Switch between lighting options for photorealistic image"},
    {33159, "Diamond position", "Position of a diamond in photorealistic image"},
    {33210, "Inclusion selection", "Inclusion selection tool"},
    {32893, "Inclusion select", "Inclusion select tool"},
    {32897, "&Rough shape", "This mode is optimized for viewing shape of rough diamond"},
    {32898, "&Inclusions", "Find and locate inclusions using the photos in this mode"},
    {32899, "&Allocation", "Allocate polished diamonds in this mode"},
    {32900, "Allocation &results", "View allocation results"},
    {32901, "Inclusion a&nalysis", "Analyze allocated polished diamonds with inclusions inside"},
    {32902, "&Photo-realistic view", "Simulated photo-realistic view of allocated diamonds"},
    {32903, "Mode &6", "Work mode 6"},
    {32905, "&Customizable mode 1", "Customizable mode 1"},
    {CMD_ABOUT, "&About vitrel viewer...", "Program information, version number and copyright"},
};

// Null for a command without a row, such as 33161, which ToolKindCommand can answer. BuildMenuBar
// and AppendPanelCommands use the result for their stock and panel commands without a test, so
// those rows have to stay in the table.
const CommandEntry* FindCommand(int command)
{
    for (const CommandEntry& entry : COMMANDS)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

// A command without a row still gets a readable label: 33161 gives "Command 33161".
wxString LabelOf(int command)
{
    const CommandEntry* entry = FindCommand(command);
    return entry ? wxString::FromUTF8(entry->label) : wxString::Format("Command %d", command);
}

// The toolbox buttons that carry texts, and their texts.
constexpr std::pair<int, const char*> TOOLBOX_TEXTS[] = {
    {32823, "Full"}, {32824, "Simple"}, {32850, "Move"}, {32849, "Rotate"}};

// Commands of the scene frame that want one to be active.
bool IsSceneCommand(int command)
{
    // Asked by the catch-all update handler in BindFrameCommands. A command listed here is greyed
    // out while no scene frame is active; one that is left out is passed on to the other update
    // handlers.
    return command == 32849 || command == 32850 || (command >= 32856 && command <= 32859) || command == 33005 ||
           command == 33006 || command == 34706 || (command >= 33155 && command <= 33158) || command == 32891 ||
           command == 33015 || command == 33404 || (command >= 33159 && command <= 33161) || command == 33210 ||
           command == 32893;
}

// Panel toggle commands and their panel ids.
constexpr std::array<std::pair<int, int>, 6> PANEL_COMMANDS = {
    {{32896, 7}, {32889, 9}, {32882, 4}, {33030, 8}, {33032, 10}, {33033, 11}}};

// A toolbar image of our own: a framed tile with the image number.
wxBitmap ToolImage(int index, const wxSize& size)
{
    // The index picks the colour by its remainder, so 9 takes colours[1]; it must not be negative,
    // since the remainder would then be negative too and point outside the array. The font follows
    // the height but stays at 6 points or more: an image 15 pixels high gets 7.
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
    // The bitmap has to be let go by the device context before it is handed out for use elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Buttons whose update answers a check mark toggle.
wxItemKind ToolKind(int command)
{
    return command == 33005 || command == 33006 || (command >= 33159 && command <= 33161) ? wxITEM_NORMAL
                                                                                           : wxITEM_CHECK;
}

void AddCommandTool(wxAuiToolBar* bar, int command, const wxBitmap& image)
{
    const CommandEntry* entry = FindCommand(command);
    // The label stays empty here, since SetToolboxTexts puts labels on the toolbox buttons when
    // they are wanted. The row's text becomes the tooltip, or nothing for a command without a row.
    bar->AddTool(command, wxEmptyString, image, entry ? wxString::FromUTF8(entry->text) : wxString(),
                 ToolKind(command));
}

// imageNumber answers the number a button's image shows.
wxAuiToolBar* MakeBar(wxWindow* parent, int id, const int* commands, size_t count, const wxSize& imageSize,
                      const std::function<int(int command, int position)>& imageNumber)
{
    auto* bar = new wxAuiToolBar(parent, id, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    bar->SetToolBitmapSize(imageSize);
    int image = 0;
    for (size_t i = 0; i < count; ++i) {
        // image counts buttons and not separators, so position differs from i. In the toolbox
        // 32850 is entry 3 but gets position 2, and the last button, 34706, gets 8.
        if (commands[i] == 0)
            bar->AddSeparator();
        else
            AddCommandTool(bar, commands[i], ToolImage(imageNumber(commands[i], image++), imageSize));
    }
    // Tools added to a wxAuiToolBar are laid out only by Realize, so it has to follow the last of
    // them.
    bar->Realize();
    return bar;
}

}  // namespace

// Translates a tool kind from a work mode's descriptor into the command its button sends. The
// numbers do not run in parallel (kind 0 is 33160, kind 1 is 33159), so the mapping cannot be
// replaced by an offset. Kinds outside 0 to 4 answer 0.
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
#ifdef __WXGTK__
    // Under a window manager the toolkit would hold the first show until
    // the manager tells the frame's border, and then lay the window out
    // once at a width of 2 pixels: the menu bar complains (Gtk-CRITICAL).
    // Shown at once, the frame learns its border a moment later.
    m_deferShow = false;
#endif
    // The manager needs its window before any pane is added, and the destructor undoes this with
    // UnInit.
    aui_.SetManagedWindow(this);

    BuildMenuBar();

    // A work-mode button shows the number of its mode, a scene button its
    // scene's.
    workModeBar_ = MakeBar(this, TOOLBAR_WORK_MODES, WORK_MODE_BUTTONS.data(), WORK_MODE_BUTTONS.size(), wxSize(40, 32),
                           [](int command, int) { return command - CMD_WORK_MODE_FIRST; });
    toolbox_ = MakeBar(this, TOOLBAR_TOOLBOX, TOOLBOX_BUTTONS.data(), TOOLBOX_BUTTONS.size(), wxSize(16, 15),
                       [](int, int position) { return position; });
    sceneBar_ = MakeBar(this, TOOLBAR_SCENES, SCENE_BUTTONS.data(), SCENE_BUTTONS.size(), wxSize(16, 12),
                        [](int command, int) { return command - 33155 + 1; });
    // Separators have no command to look up. The other entries were added just above, so FindTool
    // finds each of them.
    for (const int command : TOOLBOX_BUTTONS)
        if (command != 0)
            toolbox_->FindTool(command)->SetMinSize(toolboxButtonSize_);
    aui_.AddPane(workModeBar_, wxAuiPaneInfo().Name("workmodes").ToolbarPane().Top().Row(0).Position(0));
    aui_.AddPane(toolbox_, wxAuiPaneInfo().Name("toolbox").ToolbarPane().Top().Row(0).Position(1));
    aui_.AddPane(sceneBar_, wxAuiPaneInfo().Name("scenes").ToolbarPane().Top().Row(0).Position(2));
    // The scene windows take what the docked panes leave.
    if (wxWindow* client = GetClientWindow())
        aui_.AddPane(client, wxAuiPaneInfo().Name("scenes-area").CenterPane().PaneBorder(false));
    // Panes that were added take their places only with this call.
    aui_.Update();

    // 1 stands for CMD_MOVE_VIEWPORT and 2 for CMD_MOVE_OBJECT_INDIRECT, as the handlers in
    // BindFrameCommands set and compare it.
    moveMode_ = 1;
    treeModelMove_ = nullptr;
    // Made once and then only shown or hidden. SetActiveTreeModel and the movement panel handlers
    // use movePanel_ without a test, so it has to exist before the handlers are bound and a
    // workspace is attached.
    movePanel_ = new MovePanel(this);
    movePanel_->Move(350, GetClientSize().y - 200);
    movePanel_->Hide();
    // The toolbox starts without texts whatever the profile keeps.
    textOnToolbox_ = false;

    Bind(EVT_HOST_MESSAGE, &CMainFrame::OnHostMessage, this);
    Bind(wxEVT_MENU, &CMainFrame::OnWorkModeCommand, this, CMD_WORK_MODE_FIRST, CMD_WORK_MODE_LAST);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnWorkModeUpdate, this, CMD_WORK_MODE_FIRST, CMD_WORK_MODE_LAST);
    // The panel commands are not one run of ids, so each is bound by itself; OnPanelToggle finds
    // the panel from the event's id.
    for (const auto& [command, panel] : PANEL_COMMANDS)
        Bind(wxEVT_MENU, &CMainFrame::OnPanelToggle, this, command);
    Bind(wxEVT_MENU, &CMainFrame::OnMovementPanel, this, CMD_MOVEMENT_PANEL);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnHdrRendering(); }, CMD_HDR_RENDERING);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
        SceneView* view = ActiveSceneViewOfApp();
        // The live render shows the panel for as long as it lasts.
        event.Enable(view != nullptr && !view->IsLiveRenderPanel());
        event.Check(view && view->IsHdrPanelShown());
    }, CMD_HDR_RENDERING);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnMovementPanelUpdate, this, CMD_MOVEMENT_PANEL);
    Bind(wxEVT_MENU, &CMainFrame::OnToolbox, this, CMD_TOOLBOX);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnToolboxUpdate, this, CMD_TOOLBOX);
    Bind(wxEVT_MENU, &CMainFrame::OnLayoutLoad, this, CMD_LAYOUT_LOAD);
    Bind(wxEVT_MENU, &CMainFrame::OnLayoutSave, this, CMD_LAYOUT_SAVE);
    Bind(wxEVT_MENU, &CMainFrame::OnLayoutSaveAs, this, CMD_LAYOUT_SAVE_AS);
    BindFrameCommands();
    // Serves plug-ins and other command targets; the frame does nothing.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        // Skip leaves the event unhandled, so the search goes on to the other targets after the
        // frame has counted it.
        ++startupCommands_;
        event.Skip();
    }, CMD_STARTUP);

    // Comes last, so whoever asks for the main window gets one whose bars, menus and handlers are
    // complete.
    SetMainWindow(this);
}

CMainFrame::~CMainFrame()
{
    // Stored as 1 or 0 from the state at closing; the constructor does not read it back.
    WriteProfileInt("WorkSpace", "TextOnToolbar", textOnToolbox_ ? 1 : 0);
    // Cleared only while it still names this frame, so a main window set in the meantime stays
    // registered.
    if (GetMainWindow() == this)
        SetMainWindow(nullptr);
    // The docking bars leave the manager while it lives: the window's own
    // destructor, which deletes the other children, runs after it is gone.
    std::vector<wxWindow*> bars;
    // The bars are collected first and destroyed afterwards, because Destroy takes a child out of
    // the very list this loop walks.
    for (wxWindowList::compatibility_iterator node = GetChildren().GetFirst(); node; node = node->GetNext())
        if (dynamic_cast<VitrelPanelBar*>(node->GetData()))
            bars.push_back(node->GetData());
    for (wxWindow* bar : bars)
        bar->Destroy();
    // The manager has to detach itself from the frame while both still exist, and after the bars
    // above have left it.
    aui_.UnInit();
}

// Adds an item with a generated id and ties that id to the command in three ways: menuCommands_
// for lookups, a menu handler that resends the command, and an update handler that asks the
// command's own update handlers for the state. A menu item therefore needs no enable or check
// logic of its own.
void CMainFrame::AppendCommand(wxMenu* menu, int command, const wxString& text, wxItemKind kind)
{
    // Menu items cannot carry ids of 0x7fff and above: an item of its own
    // id forwards to the command.
    const CommandEntry* entry = FindCommand(command);
    wxMenuItem* item = menu->Append(wxID_ANY, text, entry ? wxString::FromUTF8(entry->text) : wxString(), kind);
    const int itemId = item->GetId();
    menuCommands_[itemId] = command;
    Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { ProcessCommandId(command); }, itemId);
    // ApplyCommandUpdate gets the command, the item's event and this function for sending an
    // update through the frame. The frame is set as the event's source, as in ProcessCommandId, so
    // handlers see the same source for both.
    Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& event) {
        ApplyCommandUpdate([this](wxEvent& update) {
            update.SetEventObject(this);
            return ProcessWindowEvent(update);
        }, command, event);
    }, itemId);
}

// Answers -1 for an id that AppendCommand and AppendPanelCommands did not record.
int CMainFrame::CommandOfMenuItem(int itemId) const
{
    const auto it = menuCommands_.find(itemId);
    return it == menuCommands_.end() ? -1 : it->second;
}

// Lists the commands in menu order, going down into submenus and leaving out separators. Generated
// ids are negative and are translated through menuCommands_, while stock ids such as wxID_OPEN are
// positive and stand for themselves. The scene selector item has a generated id that is not
// recorded, so it appears as -1.
std::vector<int> CMainFrame::MenuCommands() const
{
    std::vector<int> commands;
    // A std::function and not a plain lambda, because walk has to call itself by name.
    const std::function<void(const wxMenu*)> walk = [&](const wxMenu* menu) {
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            if (item->GetSubMenu())
                walk(item->GetSubMenu());
            else if (!item->IsSeparator())
                commands.push_back(item->GetId() < 0 ? CommandOfMenuItem(item->GetId()) : item->GetId());
        }
    };
    if (const wxMenuBar* bar = GetMenuBar())
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            walk(bar->GetMenu(i));
    return commands;
}

void CMainFrame::BuildMenuBar()
{
    auto* menuBar = new wxMenuBar();
    // The label comes from the COMMANDS table, so an item needs only its command and, if it shows
    // a state, wxITEM_CHECK.
    auto add = [this](wxMenu* menu, int command, wxItemKind kind = wxITEM_NORMAL) {
        AppendCommand(menu, command, LabelOf(command), kind);
    };
    auto* file = new wxMenu();
    // The stock items keep their own ids: the document manager answers them.
    file->Append(wxID_OPEN, LabelOf(wxID_OPEN), wxString::FromUTF8(FindCommand(wxID_OPEN)->text));
    add(file, CMD_IMPORT_MMD);
    add(file, CMD_IMPORT_INTO_DOCUMENT);
    file->AppendSeparator();
    add(file, CMD_LAYOUT_LOAD);
    add(file, CMD_LAYOUT_SAVE);
    add(file, CMD_LAYOUT_SAVE_AS);
    file->AppendSeparator();
    file->Append(wxID_EXIT, LabelOf(wxID_EXIT), wxString::FromUTF8(FindCommand(wxID_EXIT)->text));
    menuBar->Append(file, "&File");

    viewMenu_ = new wxMenu();
    add(viewMenu_, CMD_TOOLBOX, wxITEM_CHECK);
    add(viewMenu_, CMD_TOOLBOX_TEXTS, wxITEM_CHECK);
    add(viewMenu_, CMD_MOVEMENT_PANEL, wxITEM_CHECK);
    viewMenu_->AppendSeparator();
    // Remembers where the panel items go, since their factories are not known yet. Three items and
    // a separator stand before this point, so the position is 4, between the two separators. An
    // item added above this line moves it along.
    panelItemsAt_ = viewMenu_->GetMenuItemCount();
    viewMenu_->AppendSeparator();
    add(viewMenu_, CMD_FULL_INFORMATION, wxITEM_CHECK);
    add(viewMenu_, CMD_MINIMUM_INFORMATION, wxITEM_CHECK);
    menuBar->Append(viewMenu_, "&View");

    auto* scene = new wxMenu();
    add(scene, CMD_MOVE_VIEWPORT, wxITEM_CHECK);
    add(scene, CMD_MOVE_OBJECT_INDIRECT, wxITEM_CHECK);
    scene->AppendSeparator();
    // The scene modes; the frame keeps the two-scene modes disabled.
    for (int command = 32856; command <= 32859; ++command)
        add(scene, command, wxITEM_CHECK);
    scene->AppendSeparator();
    for (const int command : SCENE_BUTTONS)
        add(scene, command, wxITEM_CHECK);
    // This item has no command number, so its handlers are bound straight to the generated id and
    // do not go through AppendCommand.
    wxMenuItem* selector = scene->Append(wxID_ANY, "Scene s&elector", "Choose the scene shown in 'One scene' mode",
                                         wxITEM_CHECK);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnSceneSelector(); }, selector->GetId());
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        // Looked up at each update, because the active child changes and each scene frame has its
        // own selector. Without a frame or selector the item is disabled and unchecked.
        auto* frame = dynamic_cast<SceneFrame2*>(GetActiveChild());
        wxWindow* window = frame ? frame->GetSceneSelector() : nullptr;
        event.Enable(window != nullptr);
        event.Check(window && window->IsShown());
    }, selector->GetId());
    scene->AppendSeparator();
    add(scene, CMD_HDR_RENDERING, wxITEM_CHECK);
    add(scene, 32891);
    add(scene, 33015);
    menuBar->Append(scene, "&Scene");

    auto* tools = new wxMenu();
    add(tools, CMD_SELECT_APPRAISER);
    add(tools, 33404);
    menuBar->Append(tools, "&Tools");

    auto* modes = new wxMenu();
    add(modes, CMD_WORK_MODE_FIRST, wxITEM_CHECK);
    for (const int command : WORK_MODE_BUTTONS)
        add(modes, command, wxITEM_CHECK);
    menuBar->Append(modes, "&Work mode");

    auto* help = new wxMenu();
    add(help, CMD_ABOUT);
    menuBar->Append(help, "&Help");
    // The frame takes over the menu bar and its menus; viewMenu_ stays valid for as long as that
    // bar does.
    SetMenuBar(menuBar);
}

void CMainFrame::AppendPanelCommands()
{
    // SetWorkSpace calls this for each workspace it is given, and the flag keeps a second one from
    // adding the items again.
    if (panelItemsAdded_ || !viewMenu_)
        return;
    panelItemsAdded_ = true;
    // A panel without a factory cannot be shown: its command stays out.
    size_t at = panelItemsAt_;
    for (const auto& [command, panel] : PANEL_COMMANDS) {
        if (!WorkSpace::FindPanelFactory(panel))
            continue;
        const CommandEntry* entry = FindCommand(command);
        // at moves on only for panels that have a factory, so the items stay together and in table
        // order. With factories for panels 7 and 4 alone, 32896 goes to position 4 and 32882 to
        // position 5.
        wxMenuItem* item = viewMenu_->Insert(at++, wxID_ANY, LabelOf(command), wxString::FromUTF8(entry->text),
                                             wxITEM_CHECK);
        menuCommands_[item->GetId()] = command;
        Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { ProcessCommandId(command); }, item->GetId());
        // The state comes straight from the workspace. An open panel is checked and can be closed;
        // a closed one is enabled only if a factory can make it.
        Bind(wxEVT_UPDATE_UI, [this, panel](wxUpdateUIEvent& event) {
            event.Check(workspace_ && workspace_->FindPanel(panel));
            event.Enable(workspace_ && (workspace_->FindPanel(panel) || WorkSpace::FindPanelFactory(panel)));
        }, item->GetId());
    }
}

void CMainFrame::BindFrameCommands()
{
    // The move mode is the frame's; no scene code reads a move target.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        // Both commands are bound as one range of ids, so they have to stay neighbours: any other
        // id between them would be taken as mode 2.
        moveMode_ = event.GetId() == CMD_MOVE_VIEWPORT ? 1 : 2;
    }, CMD_MOVE_VIEWPORT, CMD_MOVE_OBJECT_INDIRECT);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Check(moveMode_ == (event.GetId() == CMD_MOVE_VIEWPORT ? 1 : 2));
    }, CMD_MOVE_VIEWPORT, CMD_MOVE_OBJECT_INDIRECT);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        // Level 0 is full information and 1 is minimum; OnInformationUpdate uses the same numbers
        // to set the check marks.
        SetInformationLevel(event.GetId() == CMD_FULL_INFORMATION ? 0 : 1);
    }, CMD_FULL_INFORMATION, CMD_MINIMUM_INFORMATION);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnInformationUpdate, this, CMD_FULL_INFORMATION, CMD_MINIMUM_INFORMATION);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetToolboxTexts(!textOnToolbox_); }, CMD_TOOLBOX_TEXTS);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(textOnToolbox_); }, CMD_TOOLBOX_TEXTS);
    for (const int command : {CMD_LAYOUT_LOAD, CMD_LAYOUT_SAVE, CMD_LAYOUT_SAVE_AS})
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, command);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        CAppraiserDlg dialog(this, workspace_ ? workspace_->GetAutomation() : nullptr);
        dialog.ShowModal();
    }, CMD_SELECT_APPRAISER);
    // Taken without effect; enabled while there is a current parameter
    // appraiser.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, CMD_APPRAISER_FIRST_EMPTY, CMD_APPRAISER_SECOND_EMPTY);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
        bool enabled = false;
        // The container and the current appraiser each come with a reference to give back, and
        // both are released on the path that obtained them. The commands are enabled only if there
        // is a current appraiser and the count is above zero.
        if (Kavem::IParameterAppraiserContainer* container = Kavem::IParameterAppraiserContainer::MakeContainer()) {
            if (Kavem::IParameterAppraiser* current = container->current()) {
                enabled = container->count() > 0;
                current->Release();
            }
            container->Release();
        }
        event.Enable(enabled);
    }, CMD_APPRAISER_FIRST_EMPTY, CMD_APPRAISER_SECOND_EMPTY);
    // A handler that does not call Skip ends the event, so these commands, and the ranges below
    // with both their ends, count as handled although nothing happens.
    for (const int command : {32890, 57667, 57670, 57671, 33151, 34710, 33401})
        Bind(wxEVT_MENU, [](wxCommandEvent&) {}, command);
    for (const auto& [first, last] : {std::pair{33251, 33262}, std::pair{33263, 33280}, std::pair{33310, 33377}})
        Bind(wxEVT_MENU, [](wxCommandEvent&) {}, first, last);
    // The document answers the import into it; without one there is none.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Enable(workspace_ && workspace_->GetDocument());
    }, CMD_IMPORT_INTO_DOCUMENT);
    // Reached when no scene frame took the update: without one these
    // commands have nobody to run them.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        // This handler has no id and sees every update event that reaches the frame. Skip has to
        // pass on the ones that are not scene commands, or the handlers bound to their own ids
        // could be shut out.
        if (IsSceneCommand(event.GetId()))
            event.Enable(dynamic_cast<SceneFrame2*>(GetActiveChild()) != nullptr);
        else
            event.Skip();
    });
}

// Writes the level into the tree's items and then tells the model's observers, so that they can
// show the change. The frame keeps no copy of the level: OnInformationUpdate reads it back from
// the root item.
void CMainFrame::SetInformationLevel(int level)
{
    if (!treeModelInfo_)
        return;
    // The level travels as a pointer to this function's own parameter, so it may be used only
    // during the traversal and must not be kept by the callback.
    TraverseTreeItems([](TreeItem* item, void* value) { item->SetInfoLevel(*static_cast<int*>(value)); },
                      treeModelInfo_->GetRootItem(), &level);
    auto* changed = new MessageActiveSceneChanged(treeModelInfo_);
    treeModelInfo_->NotifyTreeObservers(changed);
    // Gives back the creator's reference, and so has to stay behind the notification that still
    // uses the message.
    changed->Release();
}

void CMainFrame::OnInformationUpdate(wxUpdateUIEvent& event)
{
    event.Enable(treeModelInfo_ != nullptr);
    const int level = event.GetId() == CMD_FULL_INFORMATION ? 0 : 1;
    // The root's level stands for the whole tree. Without a model the commands are disabled, and
    // without a root neither of them is checked.
    event.Check(treeModelInfo_ && treeModelInfo_->GetRootItem() &&
                treeModelInfo_->GetRootItem()->GetInfoLevel() == level);
}

void CMainFrame::OnHdrRendering()
{
    SceneView* view = ActiveSceneViewOfApp();
    // The update handler disables the item in these cases, but the command can also arrive through
    // ProcessCommandId without an update, so it is tested again.
    if (!view || view->IsLiveRenderPanel())
        return;
    // Asks for the opposite of the present state; a false answer is reported to the user as a
    // missing plug-in.
    if (!view->ShowHdrPanel(!view->IsHdrPanelShown()))
        ShowPlainMessageBox("The HDR rendering cannot be shown: the rendering plug-in is not loaded.", "Vitrel",
                            MB_OK | MB_ICONERROR);
}

void CMainFrame::OnSceneSelector()
{
    auto* frame = dynamic_cast<SceneFrame2*>(GetActiveChild());
    if (wxWindow* selector = frame ? frame->GetSceneSelector() : nullptr)
        selector->Show(!selector->IsShown());
}

void CMainFrame::SetToolboxTexts(bool on)
{
    // Nothing to do when the state is unchanged. The constructor can set the flag to false
    // directly, because the tools are created without labels.
    if (on == textOnToolbox_)
        return;
    textOnToolbox_ = on;
    for (const auto& [command, text] : TOOLBOX_TEXTS)
        toolbox_->SetToolLabel(command, on ? wxString(text) : wxString());
    toolboxButtonSize_ = on ? wxSize(50, 36) : wxSize(23, 23);
    // Goes through the bar itself and not through TOOLBOX_BUTTONS, so the tools that
    // RebuildModeTools added are resized too. The id test leaves out the separators.
    for (size_t i = 0; i < toolbox_->GetToolCount(); ++i)
        if (wxAuiToolBarItem* tool = toolbox_->FindToolByIndex(static_cast<int>(i)); tool && tool->GetId() > 0)
            tool->SetMinSize(toolboxButtonSize_);
    toolbox_->SetToolBitmapSize(wxSize(16, 15));
    // Only the text bit is set or cleared; the gripper and the other styles stay as they were.
    toolbox_->SetWindowStyleFlag(on ? toolbox_->GetWindowStyleFlag() | wxAUI_TB_TEXT
                                    : toolbox_->GetWindowStyleFlag() & ~wxAUI_TB_TEXT);
    toolbox_->Realize();
    toolbox_->Refresh();
    // The manager keeps the size it was told for a pane, so it gets the bar's new best size before
    // Update; otherwise the toolbox would keep its old space.
    aui_.GetPane(toolbox_).BestSize(toolbox_->GetBestSize());
    aui_.Update();
}

// Gives code outside this file the status-line text of a command, not its menu label; empty for a
// command without a row in COMMANDS.
std::string CommandText(int command)
{
    const CommandEntry* entry = FindCommand(command);
    return entry ? entry->text : std::string();
}

// Sends the command as if a toolbar button of the frame had been pressed. The handlers run before
// this returns, and the result says whether one of them took the command.
bool CMainFrame::ProcessCommandId(int command)
{
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(this);
    return ProcessWindowEvent(event);
}

void CMainFrame::SetWorkSpace(WorkSpace* workspace)
{
    // Null is accepted too: the handlers then find no workspace and do nothing or disable their
    // commands.
    workspace_ = workspace;
    if (workspace_) {
        // The panel factories are registered by now.
        AppendPanelCommands();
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

// Keeps the information commands, the move target and the movement panel on the same model. A null
// model disables the information commands.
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
    // Takes tools off the end until only the fixed ones are left, so the indices of the fixed
    // entries never shift. The count is read again after each deletion.
    while (toolbox_->GetToolCount() > TOOLBOX_FIXED_ENTRIES)
        toolbox_->DeleteByIndex(static_cast<int>(toolbox_->GetToolCount()) - 1);
    if (CWorkModeDescriptor* mode = workspace_ ? workspace_->GetWorkMode(-1) : nullptr)
        for (int32_t kind : mode->toolKinds)
        {
            // Image numbers go on after the fixed buttons, which use 0 to 8: a mode with the kinds
            // 0 and 1 gets 33160 with image 9 and 33159 with image 10.
            AddCommandTool(toolbox_, ToolKindCommand(kind), ToolImage(kind + 9, wxSize(16, 15)));
            // The tool just added is the last one. It takes the size now in force, which depends
            // on whether texts are shown.
            toolbox_->FindToolByIndex(static_cast<int>(toolbox_->GetToolCount()) - 1)->SetMinSize(toolboxButtonSize_);
        }
    toolbox_->Realize();
    aui_.GetPane(toolbox_).BestSize(toolbox_->GetBestSize());
    aui_.Update();
}

// Unpacks messages from the host by their number. Host events and posted messages need a workspace
// and are marked as delivered only when there is one; a message box is shown in either case, with
// the string's id in lParam and the box's flags in wParam.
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
            // Marked before the delivery, because the record is freed there and the event must not
            // free it a second time.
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
    // This id lies in the bound range of work-mode commands but does not stand for an index, so it
    // has to be picked out before the subtraction below.
    if (event.GetId() == CMD_WORK_MODE_BY_GUID) {
        static const GUID id = {0x83E9D2B1, 0x8160, 0x479D, {0x82, 0x51, 0xDC, 0x1F, 0xFD, 0x2D, 0x8A, 0x26}};
        workspace_->SelectWorkModeByGuid(id);
    } else {
        workspace_->SetWorkMode(event.GetId() - CMD_WORK_MODE_FIRST);
    }
    // Has to follow the switch, since the toolbox takes its extra tools from the workspace's mode.
    RebuildModeTools();
}

void CMainFrame::OnWorkModeUpdate(wxUpdateUIEvent& event)
{
    const int index = event.GetId() - CMD_WORK_MODE_FIRST;
    const bool exists = workspace_ && workspace_->GetWorkMode(index);
    // Selecting by GUID is always enabled. The other modes need both a descriptor at their index
    // and an open document.
    event.Enable(event.GetId() == CMD_WORK_MODE_BY_GUID || (exists && workspace_->GetDocument()));
    event.Check(workspace_ && workspace_->GetCurrentWorkMode() == index);
}

// Menu items arrive here through ProcessCommandId with the command's own id. A panel that the
// workspace finds is closed, and one it does not find is shown, so the workspace alone holds the
// state.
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
    // The movement panel is not a pane of the docking manager, so showing it needs no layout
    // update.
    movePanel_->Show(!movePanel_->IsShown());
}

void CMainFrame::OnMovementPanelUpdate(wxUpdateUIEvent& event)
{
    event.Check(movePanel_->IsShown());
}

void CMainFrame::OnToolbox(wxCommandEvent&)
{
    // Has to be a reference: Show changes the manager's own record of the pane, which Update then
    // applies, and a copy would leave the toolbox as it was.
    wxAuiPaneInfo& pane = aui_.GetPane(toolbox_);
    pane.Show(!pane.IsShown());
    aui_.Update();
}

void CMainFrame::OnToolboxUpdate(wxUpdateUIEvent& event)
{
    // Reads the pane and not a flag of the frame, so the check mark stays right when the toolbox
    // is shown or hidden in some other way.
    event.Check(aui_.GetPane(toolbox_).IsShown());
}
