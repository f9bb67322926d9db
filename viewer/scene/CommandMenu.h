#pragma once
// Menus whose items stand for command ids. The toolkit refuses menu ids of
// 0x7fff and above, where most of the viewer's commands lie: each item gets
// an id of the toolkit's own, and the menu keeps the command it stands for.

#include <wx/event.h>
#include <wx/menu.h>

#include <functional>
#include <map>

// Runs an event of a command (a command or an update event) where the
// command is handled; true when someone handled it.
using CommandRoute = std::function<bool(wxEvent&)>;

// Asks route for the update state of command and applies what it sets to
// event (the update event of the item standing for it).
void ApplyCommandUpdate(const CommandRoute& route, int command, wxUpdateUIEvent& event);

class CommandMenu : public wxMenu {
public:
    // Appends an item standing for command.
    wxMenuItem* AppendCommand(int command, const wxString& text, wxItemKind kind = wxITEM_NORMAL,
                              const wxString& help = wxEmptyString);
    // Appends a sub-menu whose items this menu answers for; the menu owns it.
    CommandMenu* AppendCommandSubMenu(const wxString& text);
    // The command of an item of this menu or its sub-menus, -1 for none.
    int CommandOf(int itemId) const;
    // Gives every item the enabled and checked state route answers for its
    // command, sub-menus included.
    void UpdateCommands(const CommandRoute& route);

private:
    std::map<int, int> commands_;  // item id -> command
    std::map<int, CommandMenu*> subMenus_;
};

// Shows menu at point in window and runs the command of the chosen item
// through route; the item states are taken from route first. Answers the
// command chosen, -1 for none.
int TrackCommandMenu(wxWindow* window, CommandMenu& menu, const wxPoint& point, const CommandRoute& route);
