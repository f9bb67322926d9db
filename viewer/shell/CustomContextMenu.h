#pragma once
// The scene viewport's custom context menu: sections of entries that
// plug-in tools and the viewer add before the menu pops up. Sections and
// entries share one serial; an entry's command number is its serial +
// 33628, and the scene controller routes 33628-34627 to OnCommand.

#include "viewer/automation/CustomMenuContract.h"
#include "viewer/automation/RefCountImpl.h"

#include <map>
#include <string>
#include <vector>

class CTitleMenu;

enum : int32_t {
    CUSTOM_MENU_FIRST_COMMAND = 33628,
    CUSTOM_MENU_LAST_COMMAND = 34627,
};

class CCustomMenuCommand final : public TVitrelRefCountImpl<ICustomMenuItem> {
public:
    CCustomMenuCommand(const char* text, const GUID* key, int32_t b, int32_t c, int32_t d);

    int GetVersion() override { return 1; }
    const char* GetText() override { return text_.c_str(); }
    bool SetText(const char* text) override;
    const GUID* GetKey() override { return &key_; }
    bool SetKey(const GUID* key) override;
    int32_t GetValueA() override { return a_; }
    bool SetValueA(int32_t value) override;
    bool IsEnabled() override { return enabled_; }
    bool SetEnabled(bool enabled) override;
    int32_t GetValueB() override { return b_; }
    bool SetValueB(int32_t value) override;
    int32_t GetValueC() override { return c_; }
    bool SetValueC(int32_t value) override;
private:
    void Free() override { delete this; }
    ~CCustomMenuCommand() override = default;

    std::string text_;
    bool enabled_ = true;
    int32_t a_ = 0;
    GUID key_{};
    int32_t b_;
    int32_t c_;
    int32_t d_;
};

class CCustomContextMenu final : public TVitrelRefCountImpl<ICustomContextMenu> {
public:
    CCustomContextMenu() = default;

    int GetVersion() override { return 1; }
    int32_t GetSectionCount() override { return static_cast<int32_t>(sections_.size()); }
    const char* GetSectionName(uint32_t section) override;
    const GUID* GetSectionKey(uint32_t section) override;
    bool AddSection(const char* name, const GUID* key) override;
    int32_t GetItemCount(uint32_t section) override;
    ICustomMenuItem* GetItem(uint32_t section, uint32_t index) override;
    const GUID* GetItemKey(uint32_t section, uint32_t index) override;
    ICustomMenuItem* AddItem(uint32_t section, const char* text, const GUID* key, int32_t b, int32_t c,
                             int32_t d) override;
    bool AddExistingItem(uint32_t section, ICustomMenuItem* item) override;
    int32_t SetCommandTarget(ICustomMenuTarget* target, IVitrelAuto* holder) override;
    void Show(int32_t x, int32_t y, wxWindow* window) override;
    int32_t OnCommand(int32_t command) override;
    void Clear() override;
    bool WasShown() override { return shown_; }
    // The pop-up Show tracks (the sections in reversed stored order, which
    // the call also stores), each section headed by its title row; the
    // caller owns it. Its entries carry ids of
    // the toolkit's own (a menu id stays below 0x7fff):
    // CommandOfMenuItem answers the command number of one (-1 for none).
    CTitleMenu* BuildMenu();
    int32_t CommandOfMenuItem(int menuId) const;
    static bool IsCommand(int command)
    {
        return command >= CUSTOM_MENU_FIRST_COMMAND && command <= CUSTOM_MENU_LAST_COMMAND;
    }

private:
    struct Item {
        ICustomMenuItem* command;
        ICustomMenuTarget* target;
        int32_t serial;
    };
    struct Section {
        std::string name;
        GUID key;
        int32_t serial;
        std::vector<Item> items;
    };

    ~CCustomContextMenu() override;
    void Free() override { delete this; }
    Section& SectionAt(uint32_t section);
    Item& ItemAt(uint32_t section, uint32_t index);
    // The next serial, or -1 (one log line) when its command would lie
    // beyond the routed range.
    int32_t TakeSerial();

    ICustomMenuTarget* target_ = nullptr;
    std::vector<Section> sections_;
    std::vector<IVitrelAuto*> held_;
    int32_t serial_ = 0;
    bool shown_ = false;
    std::map<int, int32_t> menuCommands_;  // menu item id → command number
};
