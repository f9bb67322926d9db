/*
 * Keeps toolkit item ids and viewer commands apart while a menu is filled, updated and tracked.
 * Events go to the route under the command's id, and the answers are carried back to the item.
 * TrackCommandMenu updates the states, shows the menu, then maps the chosen item back to its
 * command and runs it.
 */
#include "viewer/scene/CommandMenu.h"

#include <wx/window.h>

void ApplyCommandUpdate(const CommandRoute& route, int command, wxUpdateUIEvent& event)
{
    // A fresh event is needed because handlers look for the command's id, while the caller's event
    // carries the item's.
    wxUpdateUIEvent update(command);
    update.SetEventObject(event.GetEventObject());
    if (!route(update))
        return;
    // Only what the handler set is passed on; the rest of the caller's event stays as it was.
    if (update.GetSetEnabled())
        event.Enable(update.GetEnabled());
    if (update.GetSetChecked())
        event.Check(update.GetChecked());
    if (update.GetSetText())
        event.SetText(update.GetText());
}

wxMenuItem* CommandMenu::AppendCommand(int command, const wxString& text, wxItemKind kind, const wxString& help)
{
    wxMenuItem* item = Append(wxID_ANY, text, help, kind);
    // Keyed by item, so several items may stand for one command.
    commands_[item->GetId()] = command;
    return item;
}

CommandMenu* CommandMenu::AppendCommandSubMenu(const wxString& text)
{
    auto* sub = new CommandMenu();
    wxMenuItem* item = AppendSubMenu(sub, text);
    // The pointer is only for lookup; the toolkit's menu deletes its sub-menus.
    subMenus_[item->GetId()] = sub;
    return sub;
}

int CommandMenu::CommandOf(int itemId) const
{
    if (const auto it = commands_.find(itemId); it != commands_.end())
        return it->second;
    // Searches nested menus depth first. A negative result means not found, so commands must be 0
    // or greater.
    for (const auto& [id, sub] : subMenus_)
        if (const int command = sub->CommandOf(itemId); command >= 0)
            return command;
    return -1;
}

void CommandMenu::UpdateCommands(const CommandRoute& route)
{
    for (const auto& [id, command] : commands_) {
        wxMenuItem* item = FindChildItem(id);
        if (!item)
            continue;
        wxUpdateUIEvent state(id);
        state.SetEventObject(this);
        ApplyCommandUpdate(route, command, state);
        if (state.GetSetEnabled())
            item->Enable(state.GetEnabled());
        // The toolkit does not allow Check on a plain item, even if the handler set a checked
        // state.
        if (state.GetSetChecked() && item->IsCheckable())
            item->Check(state.GetChecked());
    }
    for (const auto& [id, sub] : subMenus_)
        sub->UpdateCommands(route);
}

int TrackCommandMenu(wxWindow* window, CommandMenu& menu, const wxPoint& point, const CommandRoute& route)
{
    menu.UpdateCommands(route);
    // The toolkit's own update requests carry the items' ids, which no
    // handler knows; the states set above stay.
    const int chosen = window->GetPopupMenuSelectionFromUser(menu, point);
    const int command = chosen == wxID_NONE ? -1 : menu.CommandOf(chosen);
    if (command < 0)
        return -1;
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(window);
    // The route's answer is not looked at: the command is returned even if nobody handled it.
    route(event);
    return command;
}
