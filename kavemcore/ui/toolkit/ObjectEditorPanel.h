#pragma once
// OBJECT_EDITOR_PANEL: the base of form panels that edit one target
// object. Subclasses add the controls, attach `changed` to them and fill
// in apply, revert and acceptsType. "Set" commits the controls into the
// target, "Revert" reloads them; with auto-save on, each change is
// committed at once. Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <memory>

class BITMAP_CONTROL;
class MENU;
class OBJECT_COMBO;
class OBJECT_REF;

// What an editable object carries for the editor that edits it.
class KAVEM_API EDITED_OBJECT {
public:
    EDITED_OBJECT();
    virtual ~EDITED_OBJECT();
    std::unique_ptr<OBJECT_REF> editor;
};

enum : uint32_t {
    // The panel's own close-protection bit; with bit 0 (unsaved data) set
    // too, closing asks first.
    OBJECT_EDITOR_PROTECTION = 0x2,
};

class KAVEM_API OBJECT_EDITOR_PANEL : public EDIT_PANEL {
public:
    // The chooser, "Set", "Revert" (both disabled) and "Set to default".
    OBJECT_EDITOR_PANEL(OBJECT* parent, int x, int y, int width, int height, const char* title);
    // Deletes the chooser, the buttons and the target reference.
    ~OBJECT_EDITOR_PANEL() override;

    // The auto-save item, then "Close" and "Minimize".
    void fillSystemMenu(MENU* menu) override;

    virtual void setTarget(OBJECT* object);
    // Commits the controls' values into the object; nothing here.
    virtual void apply(OBJECT* object);
    // Reloads the controls from the target; nothing here.
    virtual void revert();
    // Redraws the chooser.
    virtual void refresh();
    // Whether an object of the type may become the target; 0 here.
    virtual int acceptsType(int type);

    // Set: "Set" and "Revert" enabled and the unsaved mark set; clear:
    // both disabled and the mark cleared.
    void setModified(bool modified);
    bool isModified() const;
    // What subclasses call on a change of their controls: with auto-save
    // and a target the change is committed at once.
    void changed();
    // The "Set" and "Revert" actions.
    void commit();
    void discard();
    // The auto-save menu item's action: toggles the switch; turned on, the
    // pending change is committed.
    void toggleAutoSave();

    OBJECT* target() const;

    int autoSave = 0;
    std::unique_ptr<OBJECT_REF> targetRef;
    BITMAP_CONTROL* setButton;
    BITMAP_CONTROL* revertButton;
    BITMAP_CONTROL* defaultButton;
    OBJECT_COMBO* chooser;

private:
    static int onChooserDrop(OBJECT_COMBO* combo, OBJECT* dragged, int perform, int keyFlags);
    static void onChooserSelect(void* panel, OBJECT* object);
};
