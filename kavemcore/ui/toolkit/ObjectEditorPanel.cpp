#include "ui/toolkit/ObjectEditorPanel.h"

#include "mainlib/Object.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Panel.h"

namespace {

int SetClicked(void* panel)
{
    static_cast<OBJECT_EDITOR_PANEL*>(panel)->commit();
    return 1;
}

int RevertClicked(void* panel)
{
    static_cast<OBJECT_EDITOR_PANEL*>(panel)->discard();
    return 1;
}

void AutoSaveChosen(void* panel)
{
    static_cast<OBJECT_EDITOR_PANEL*>(panel)->toggleAutoSave();
}

// Enables or disables the button, redrawn only when its state changes.
void EnableButton(BITMAP_CONTROL* button, bool on)
{
    if (button && button->isEnabled() != on)
        button->enable(on);
}

OBJECT_REF* EditorReferenceOf(OBJECT* object)
{
    auto* edited = dynamic_cast<EDITED_OBJECT*>(object);
    return edited ? edited->editor.get() : nullptr;
}

}  // namespace

EDITED_OBJECT::EDITED_OBJECT() : editor(std::make_unique<OBJECT_REF>()) {}

EDITED_OBJECT::~EDITED_OBJECT() = default;

OBJECT_EDITOR_PANEL::OBJECT_EDITOR_PANEL(OBJECT* parent, int x, int y, int width, int height, const char* title)
    : EDIT_PANEL(parent, x, y, width, height, title), targetRef(std::make_unique<OBJECT_REF>())
{
    protection |= OBJECT_EDITOR_PROTECTION;
    DesktopWindow* w = getWindow();
    setButton = MakeCaptionButton(w, 132, 230, 58, 20, "Set", &SetClicked, this, "Write the values into the object");
    revertButton =
        MakeCaptionButton(w, 190, 230, 58, 20, "Revert", &RevertClicked, this, "Read the values from the object again");
    defaultButton = MakeCaptionButton(w, 132, 209, 116, 20, "Set to default", nullptr, this, "The default values");
    chooser = new OBJECT_COMBO(this, 132, 188, 116);
    chooser->setHeight(20);
    chooser->attach();
    chooser->setDropHandler(&onChooserDrop);
    chooser->setSelectCallback(&onChooserSelect, this);
    setButton->enable(false);
    revertButton->enable(false);
}

OBJECT_EDITOR_PANEL::~OBJECT_EDITOR_PANEL()
{
    // The chooser is one of the panel's fields; the buttons are controls of
    // its window: both go with the EDIT_PANEL and PANEL parts.
    if (OBJECT* old = target())
        if (OBJECT_REF* back = EditorReferenceOf(old); back && back->get() == this)
            back->set(nullptr);
}

void OBJECT_EDITOR_PANEL::fillSystemMenu(MENU* menu)
{
    MENU_ITEM* item = menu->addCheckItem(&AutoSaveChosen, this,
                                         autoSave ? "Auto save data (On)" : "Auto save data (Off)",
                                         autoSave ? 1 : 0);
    if (item)
        item->tipText = "Write every change into the object at once";
    PANEL::fillSystemMenu(menu);
}

void OBJECT_EDITOR_PANEL::setTarget(OBJECT* object)
{
    targetRef->set(object);
}

void OBJECT_EDITOR_PANEL::apply(OBJECT*) {}
void OBJECT_EDITOR_PANEL::revert() {}

void OBJECT_EDITOR_PANEL::refresh()
{
    chooser->updateText();
}

int OBJECT_EDITOR_PANEL::acceptsType(int)
{
    return 0;
}

OBJECT* OBJECT_EDITOR_PANEL::target() const
{
    return targetRef->get();
}

void OBJECT_EDITOR_PANEL::setModified(bool modified)
{
    EnableButton(setButton, modified);
    EnableButton(revertButton, modified);
    if (modified)
        protection |= 1u;
    else
        protection &= ~1u;
}

bool OBJECT_EDITOR_PANEL::isModified() const
{
    return (protection & 1u) != 0;
}

void OBJECT_EDITOR_PANEL::changed()
{
    if (autoSave)
        if (OBJECT* object = target())
            apply(object);
    setModified(!autoSave);
}

void OBJECT_EDITOR_PANEL::commit()
{
    OBJECT* object = target();
    if (!object)
        return;
    apply(object);
    setModified(false);
}

void OBJECT_EDITOR_PANEL::discard()
{
    revert();
    refresh();
    setModified(false);
}

void OBJECT_EDITOR_PANEL::toggleAutoSave()
{
    autoSave = !autoSave;
    if (autoSave)
        changed();
}

int OBJECT_EDITOR_PANEL::onChooserDrop(OBJECT_COMBO* combo, OBJECT* dragged, int perform, int keyFlags)
{
    auto* panel = static_cast<OBJECT_EDITOR_PANEL*>(combo->owner);
    OBJECT* object = nullptr;
    bool nothing = true;
    if (dragged && dragged->getType() == LIST_MODEL_TYPE)
        if (LIST_NODE* node = static_cast<LIST_MODEL*>(dragged)->firstSelected()) {
            object = node->getObject();
            nothing = object == nullptr;
        }
    const bool acceptable = object && panel->acceptsType(object->getType());
    if (perform)
        combo->selectByUser(acceptable ? object : nullptr, keyFlags);
    return acceptable || nothing;
}

void OBJECT_EDITOR_PANEL::onChooserSelect(void* argument, OBJECT* object)
{
    auto* panel = static_cast<OBJECT_EDITOR_PANEL*>(argument);
    if (OBJECT* old = panel->target())
        if (OBJECT_REF* back = EditorReferenceOf(old))
            back->set(nullptr);
    if (OBJECT_REF* back = EditorReferenceOf(object))
        back->set(panel);
    panel->setTarget(object);
    panel->revert();
    panel->refresh();
}
