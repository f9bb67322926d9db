#pragma once
// The scene viewport's context menu as plug-in tools fill it: sections of
// entries, each entry routed back by its 16-byte key to the object that was
// the command target when it was added. Reference counted (IVitrelAuto).

#include "viewer/automation/VitrelPluginContract.h"

#include <cstdint>

// One entry. Texts are copied; GetKey answers the entry's own 16 bytes.
class ICustomMenuItem : public IVitrelAuto {
public:
    virtual const char* GetText() = 0;
    virtual bool SetText(const char* text) = 0;
    virtual const GUID* GetKey() = 0;
    virtual bool SetKey(const GUID* key) = 0;
    virtual int32_t GetValueA() = 0;
    virtual bool SetValueA(int32_t value) = 0;
    virtual bool IsEnabled() = 0;
    virtual bool SetEnabled(bool enabled) = 0;
    virtual int32_t GetValueB() = 0;
    virtual bool SetValueB(int32_t value) = 0;
    virtual int32_t GetValueC() = 0;
    virtual bool SetValueC(int32_t value) = 0;

protected:
    virtual void Free() = 0;
};

// What a chosen entry reaches: the key of the entry.
class ICustomMenuTarget {
public:
    virtual int32_t OnMenuCommand(const GUID* key) = 0;

protected:
    virtual ~ICustomMenuTarget() = default;
};

// The errors of the index checks are thrown as the plain text
// ("invalid section", "invalid index": a const char*).
class ICustomContextMenu : public IVitrelAuto {
public:
    virtual int32_t GetSectionCount() = 0;
    virtual const char* GetSectionName(uint32_t section) = 0;
    virtual const GUID* GetSectionKey(uint32_t section) = 0;
    // False when the menu has no command number left.
    virtual bool AddSection(const char* name, const GUID* key) = 0;
    virtual int32_t GetItemCount(uint32_t section) = 0;
    // Borrowed: no reference is added.
    virtual ICustomMenuItem* GetItem(uint32_t section, uint32_t index) = 0;
    virtual const GUID* GetItemKey(uint32_t section, uint32_t index) = 0;
    // The menu owns the new entry (borrowed answer); null when the menu has
    // no command number left. A null key makes a separator.
    virtual ICustomMenuItem* AddItem(uint32_t section, const char* text, const GUID* key, int32_t b, int32_t c,
                                     int32_t d) = 0;
    // Takes over one reference of the item; false (the caller keeps it)
    // when the menu has no command number left.
    virtual bool AddExistingItem(uint32_t section, ICustomMenuItem* item) = 0;
    // Entries added from now on go to target; holder is kept alive (a
    // reference) until Clear. Either may be null.
    virtual int32_t SetCommandTarget(ICustomMenuTarget* target, IVitrelAuto* holder) = 0;
    // Pops the menu up at a point of the window (a wxWindow*).
    virtual void Show(int32_t x, int32_t y, wxWindow* window) = 0;
    virtual int32_t OnCommand(int32_t command) = 0;
    virtual void Clear() = 0;
    // Shown and no command chosen since.
    virtual bool WasShown() = 0;

protected:
    virtual void Free() = 0;
};
