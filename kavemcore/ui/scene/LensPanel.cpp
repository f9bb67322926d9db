/*
 * Builds an edit panel from an object combo, a number edit and a colour swatch, and keeps the
 * combo's object as the record of which lens is shown. Every use asks lens() for it, which checks
 * the type again. Edits go straight into the lens through the static callbacks, and refresh()
 * carries the lens's values back to the controls. Storing and reading go through the same combo,
 * and awake() then restores the link.
 */
#include "ui/scene/LensPanel.h"

#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "mainlib/ScreenOutput.h"

namespace {

constexpr char kLensTag[4] = {'L', 'N', 'P', '1'};

int AcceptLens(const OBJECT* object)
{
    return IsLens(object);
}

void MagnificationEntered(void* panel)
{
    static_cast<LENS_PANEL*>(panel)->magnificationEntered();
}

void ColourChosen(void* panel)
{
    static_cast<LENS_PANEL*>(panel)->colourChosen();
}

void RefreshPanel(OBJECT* panel)
{
    if (panel && panel->getType() == LENS_PANEL_TYPE)
        static_cast<LENS_PANEL*>(panel)->refresh();
}

OBJECT* NewLensPanel()
{
    return new LENS_PANEL;
}

}  // namespace

LENS_PANEL::LENS_PANEL(int x, int y) : EDIT_PANEL(nullptr, x - 40, y - 8, 80, 112, "LENS")
{
    build();
}

LENS_PANEL::LENS_PANEL() : EDIT_PANEL()
{
    build();
}

// Shared by both constructors, so a panel made by the type factory already has its controls when
// read() fills the combo.
void LENS_PANEL::build()
{
    chooser = new OBJECT_COMBO(this, 8, 32, 64);
    chooser->addFilter(&AcceptLens);
    chooser->attach();
    magnification = new NUMBER_EDIT(this, 8, 56, 64);
    magnification->setChangeCallback(&MagnificationEntered, this);
    magnification->attach();
    swatch = new COLOR_SWATCH(window, 8, 80, 64, 24);
    swatch->setCallback(&ColourChosen, this);
}

int LENS_PANEL::getType() const
{
    return LENS_PANEL_TYPE;
}

const char* LENS_PANEL::getTypeName() const
{
    return "LENS_PANEL";
}

OBJECT_LENS* LENS_PANEL::lens()
{
    OBJECT* object = chooser->getObject();
    return IsLens(object) ? static_cast<OBJECT_LENS*>(object) : nullptr;
}

// The old lens is taken from the combo, so it must be unlinked before the combo changes. Unlinking
// also comes before linking because awake() passes the lens already held, which would otherwise
// end up without its link.
void LENS_PANEL::setLens(OBJECT* object)
{
    {
        LINK_LOCK lock;
        if (OBJECT_LENS* old = lens())
            UnlinkObjects(this, old);
    }
    OBJECT* chosen = IsLens(object) ? object : nullptr;
    if (chosen)
        LinkObjects(this, chosen);
    chooser->setObject(chosen);
    chooser->updateText();
}

// Must match write(): the base record, 4 tag bytes, then the reference.
int LENS_PANEL::getSize(STREAM& stream)
{
    return EDIT_PANEL::getSize(stream) + 4 + stream.sizeofObjectRef(lens());
}

void LENS_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kLensTag, 4);
    stream.writeObjectRef(lens());
}

void LENS_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);
    OBJECT* object = nullptr;
    stream.readObjectRef(object);
    chooser->setObject(IsLens(object) ? object : nullptr);
}

void LENS_PANEL::awake()
{
    setLens(chooser->getObject());
    EDIT_PANEL::awake();
    refresh();
}

void LENS_PANEL::refresh()
{
    OBJECT_LENS* shown = lens();
    if (!shown)
        return;
    ++refreshes;
    magnification->setValue(shown->magnification);
    // The swatch is redrawn only when its colour differs.
    if (swatch->getColor() != shown->colour) {
        swatch->setColor(shown->colour);
        swatch->redraw();
    }
}

void LENS_PANEL::magnificationEntered()
{
    OBJECT_LENS* shown = lens();
    if (!shown || shown->magnification == 0)
        return;
    // The lens takes a ratio, not the typed value: going from 2 to 3 scales by 1.5. The zero test
    // above keeps this division defined.
    const double factor = magnification->getValue() / shown->magnification;
    if (factor != 1.0)
        shown->scale(factor);
}

void LENS_PANEL::colourChosen()
{
    if (OBJECT_LENS* shown = lens())
        shown->colour = swatch->getColor();
}

LENS_PANEL* OpenLensPanel(OBJECT* object)
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    auto* panel = new LENS_PANEL(x, y);
    panel->setLens(object);
    RepaintDesktop();
    panel->show(1);
    // setLens() fills only the combo, so the magnification and colour are loaded here.
    panel->refresh();
    return panel;
}

void RegisterLensPanelType()
{
    RegisterLensType();
    SetLensPanelRefresh(&RefreshPanel);
    RegisterObjectType(&NewLensPanel, LENS_PANEL_TYPE, "LENS_PANEL", 0);
}
