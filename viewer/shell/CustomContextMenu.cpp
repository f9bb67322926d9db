/*
 * Collects menu sections and entries, shows them as a pop-up and routes the chosen entry to its
 * target. Adding gives each section or entry a serial; Show builds the toolkit menu, translates
 * the chosen toolkit id into a command number and queues it as a menu event. OnCommand later finds
 * the entry by that number and calls the target stored with it. Clear drops the references held
 * and restarts the numbering.
 */
#include "viewer/shell/CustomContextMenu.h"

#include "viewer/scene/TitleMenu.h"

#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MessageBoxes.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <algorithm>
#include <memory>

namespace {

// A missing key and an all-zero key count as the same; BuildMenu draws such an entry as a
// separator.
bool IsNullKey(const GUID* key)
{
    static const GUID kNull{};
    return !key || *key == kNull;
}

}  // namespace

// ---- CCustomMenuCommand ------------------------------------------------------------

CCustomMenuCommand::CCustomMenuCommand(const char* text, const GUID* key, int32_t b, int32_t c, int32_t d)
    : text_(text ? text : ""), b_(b), c_(c), d_(d)
{
    if (key)
        key_ = *key;
    (void)d_;
}

bool CCustomMenuCommand::SetText(const char* text)
{
    text_ = text ? text : "";
    return true;
}

bool CCustomMenuCommand::SetKey(const GUID* key)
{
    key_ = key ? *key : GUID{};
    return true;
}

bool CCustomMenuCommand::SetValueA(int32_t value)
{
    a_ = value;
    return true;
}

bool CCustomMenuCommand::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    return true;
}

bool CCustomMenuCommand::SetValueB(int32_t value)
{
    b_ = value;
    return true;
}

bool CCustomMenuCommand::SetValueC(int32_t value)
{
    c_ = value;
    return true;
}

// ---- CCustomContextMenu ------------------------------------------------------------

CCustomContextMenu::~CCustomContextMenu() { Clear(); }

// Throws a string literal, so a handler must catch const char*. The reference holds only until
// sections_ is changed.
CCustomContextMenu::Section& CCustomContextMenu::SectionAt(uint32_t section)
{
    if (section >= sections_.size())
        throw "invalid section";
    return sections_[section];
}

CCustomContextMenu::Item& CCustomContextMenu::ItemAt(uint32_t section, uint32_t index)
{
    Section& s = SectionAt(section);
    if (index >= s.items.size())
        throw "invalid index";
    return s.items[index];
}

// Serials 0 to 999 fit, since 33628 + 999 = 34627; the next request is refused. Sections use them
// up too: after a first section with serial 0, its first entry gets 1 and command 33629.
int32_t CCustomContextMenu::TakeSerial()
{
    if (CUSTOM_MENU_FIRST_COMMAND + serial_ > CUSTOM_MENU_LAST_COMMAND) {
        CurrentLogger()->Log("Vitrel", "Menu", "custom context menu: no command number left, entry refused", LOG_ERROR,
                             VERBOSITY_MINIMUM);
        return -1;
    }
    return serial_++;
}

const char* CCustomContextMenu::GetSectionName(uint32_t section) { return SectionAt(section).name.c_str(); }

const GUID* CCustomContextMenu::GetSectionKey(uint32_t section) { return &SectionAt(section).key; }

bool CCustomContextMenu::AddSection(const char* name, const GUID* key)
{
    const int32_t serial = TakeSerial();
    if (serial < 0)
        return false;
    sections_.push_back({name ? name : "", key ? *key : GUID{}, serial, {}});
    return true;
}

int32_t CCustomContextMenu::GetItemCount(uint32_t section)
{
    return static_cast<int32_t>(SectionAt(section).items.size());
}

ICustomMenuItem* CCustomContextMenu::GetItem(uint32_t section, uint32_t index) { return ItemAt(section, index).command; }

const GUID* CCustomContextMenu::GetItemKey(uint32_t section, uint32_t index)
{
    return ItemAt(section, index).command->GetKey();
}

ICustomMenuItem* CCustomContextMenu::AddItem(uint32_t section, const char* text, const GUID* key, int32_t b, int32_t c,
                                             int32_t d)
{
    // The section is looked up before a serial is taken, so a bad index throws without using up a
    // number.
    Section& s = SectionAt(section);
    const int32_t serial = TakeSerial();
    if (serial < 0)
        return nullptr;
    auto* command = new CCustomMenuCommand(text, key, b, c, d);
    // The entry copies the current target, so a later SetCommandTarget affects only entries added
    // after it. The list keeps the pointer that Clear releases; the caller gets the same one with
    // no extra reference.
    s.items.push_back({command, target_, serial});
    return command;
}

bool CCustomContextMenu::AddExistingItem(uint32_t section, ICustomMenuItem* item)
{
    Section& s = SectionAt(section);
    if (!item)
        return false;
    const int32_t serial = TakeSerial();
    if (serial < 0)
        return false;
    // No AddRef here, yet Clear releases the item once: the list takes over a reference from the
    // caller.
    s.items.push_back({item, target_, serial});
    return true;
}

int32_t CCustomContextMenu::SetCommandTarget(ICustomMenuTarget* target, IVitrelAuto* holder)
{
    target_ = target;
    // The holder is referenced until Clear, which lets it keep alive whatever the raw target
    // pointer depends on.
    if (holder) {
        holder->AddRef();
        held_.push_back(holder);
    }
    return 1;
}

CTitleMenu* CCustomContextMenu::BuildMenu()
{
    // Section indexes change with the reversal, but serials move with their entries, so command
    // numbers stay valid.
    std::reverse(sections_.begin(), sections_.end());
    menuCommands_.clear();
    auto* menu = new CTitleMenu;
    for (const Section& section : sections_) {
        menu->AddTitle(section.name);
        for (const Item& item : section.items) {
            // A separator gets no toolkit id in the map and so can't be chosen, though it did take
            // a serial when added.
            if (IsNullKey(item.command->GetKey())) {
                menu->AppendSeparator();
                continue;
            }
            wxMenuItem* entry = menu->Append(wxID_ANY, wxString::FromUTF8(item.command->GetText()));
            entry->Enable(item.command->IsEnabled());
            menuCommands_[entry->GetId()] = item.serial + CUSTOM_MENU_FIRST_COMMAND;
        }
    }
    return menu;
}

void CCustomContextMenu::Show(int32_t x, int32_t y, wxWindow* window)
{
    std::unique_ptr<CTitleMenu> menu(BuildMenu());
    // Set before the window test, so WasShown is true even when there was no window to pop up on.
    shown_ = true;
    if (!window)
        return;
    // The chosen entry reaches the window as its command number, which the
    // scene controller hands to OnCommand.
    const int chosen = window->GetPopupMenuSelectionFromUser(*menu, x, y);
    // A dismissed menu gives an id that isn't in the map, hence -1 and no event.
    const int32_t command = CommandOfMenuItem(chosen);
    // Queued rather than handled at once, so the target runs after the pop-up has closed. The
    // event handler takes ownership of the event.
    if (command >= 0)
        window->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, command));
}

int32_t CCustomContextMenu::CommandOfMenuItem(int menuId) const
{
    const auto it = menuCommands_.find(menuId);
    return it == menuCommands_.end() ? -1 : it->second;
}

// Returns the target's answer, or 0 when no entry has this number. Section serials are not
// compared, so a section's number matches nothing.
int32_t CCustomContextMenu::OnCommand(int32_t command)
{
    shown_ = false;
    for (const Section& section : sections_) {
        for (const Item& item : section.items) {
            if (item.serial + CUSTOM_MENU_FIRST_COMMAND != command)
                continue;
            if (!item.target)
                return VitrelMessageBox("Internal Error CCM01!", MB_OK);
            return item.target->OnMenuCommand(item.command->GetKey());
        }
    }
    return 0;
}

void CCustomContextMenu::Clear()
{
    // Releasing may call back into plug-ins: the lists are emptied first.
    std::vector<Section> sections;
    sections.swap(sections_);
    std::vector<IVitrelAuto*> held;
    held.swap(held_);
    for (Section& section : sections)
        for (Item& item : section.items)
            item.command->Release();
    for (IVitrelAuto* object : held)
        object->Release();
    target_ = nullptr;
    // Numbers start again at 33628, so a command number from before Clear may then denote another
    // entry.
    serial_ = 0;
    shown_ = false;
}
