/*
 * Runs one row of scene controls: an object field and buttons for active, current, remove and
 * panel. A click only posts a deferred call holding a reference to the row; the change is made
 * when that call runs and the row still exists. Activating obtains a drawer from makeDrawer and
 * reports it to the owner through notifyOwner; deactivating reports it again before dropDrawer
 * decides what is kept. The ACTIVE flag is what gets saved, and syncState builds the drawer again
 * from it. The row can work without its buttons, so methods test them for null.
 */
#include "ui/scene/SceneControlRow.h"

#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/Stream.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"

namespace {

// Four bytes without a closing null, so it has to be written by length.
const char kRecordTag[4] = {'S', 'C', 'C', '0'};

SCENE_CONTROL* Target(void* data)
{
    // Null when the reference is empty or holds some other kind of object; the deferred routines
    // then do nothing.
    return dynamic_cast<SCENE_CONTROL*>(static_cast<OBJECT_REF*>(data)->get());
}

void Post(DEFERRED_ROUTINE routine, SCENE_CONTROL* control)
{
    PostCall(routine, nullptr, new OBJECT_REF(control));
}

// A deferred call of the action on the referenced control, when it still
// exists.
template <void (SCENE_CONTROL::*Action)()>
void RunIfAlive(void* data)
{
    if (SCENE_CONTROL* c = Target(data))
        (c->*Action)();
}

// The row icons hold one picture each, shown whole (mode 0).
int ShowRowHoverIcon(int event, void*, void* data, void* extra)
{
    auto* control = static_cast<BITMAP_CONTROL*>(data);
    const char* const* icons = static_cast<const char* const*>(extra);
    // Any event other than entering counts as leaving. The table in extra holds the resting icon
    // at 0 and the hovered one at 1.
    const bool over = event == CONTROL_MOUSE_ENTER;
    SetLookColourWord(control, over ? SCENE_ROW_HIGHLIGHT : 0);
    control->setPictureFileIndexed(icons[over ? 1 : 0], 0, 0, 0);
    control->redraw();
    return 0;
}

void ReleaseRowHoverIcons(void* extra)
{
    // Frees the table only, not the names it points to. It matches the array new in
    // SetControlHoverIcons.
    delete[] static_cast<const char**>(extra);
}

SCENE_CONTROL* RowOf(void* argument)
{
    return static_cast<SCENE_CONTROL*>(argument);
}

int ShowColourHover(int event, void*, void* row, void*)
{
    RowOf(row)->showColourLook(event);
    RowOf(row)->activeToggle->redraw();
    return 0;
}

// The window of a host: a window, or a panel's.
DesktopWindow* HostWindow(OBJECT* host)
{
    if (auto* window = dynamic_cast<DesktopWindow*>(host))
        return window;
    auto* panel = dynamic_cast<PANEL*>(host);
    return panel ? panel->getWindow() : nullptr;
}

void MoveToWindow(Control* control, DesktopWindow* window)
{
    if (!control)
        return;
    // Detached while window still names the old one, and attached only after the new one is set.
    // With a null window the control stays detached.
    control->detach();
    control->window = window;
    if (window)
        control->attach();
}

void ShowToggleState(TOGGLE_BUTTON* toggle, bool on, bool redraw)
{
    if (!toggle)
        return;
    toggle->setState(on ? WIDGET_PRESSED : 0);
    if (redraw)
        toggle->redraw();
}

void ChooseRowRemove(void* argument)
{
    RowOf(argument)->postRemove();
}

void FillRowRemoveMenu(MENU* menu, void* argument)
{
    menu->addItem(&ChooseRowRemove, argument, "Remove control", 0);
}

}  // namespace

void SetControlHoverIcons(BITMAP_CONTROL* control, const char* offIcon, const char* onIcon)
{
    // One table per event: each handler's release frees its own copy.
    for (int event : {CONTROL_MOUSE_ENTER, CONTROL_MOUSE_LEAVE})
        control->addEventHandler(event, &ShowRowHoverIcon, control, new const char*[2]{offIcon, onIcon},
                                 &ReleaseRowHoverIcons);
    control->setPictureFileIndexed(offIcon, 0, 0, 0);
}

// The low byte is the first colour and the next byte the second: 0x0B05 gives 5 and 11. The word 0
// does not mean colours 0 and 0 but brings back the colours of a fresh CONTROL_LOOK.
void SetLookColourWord(BITMAP_CONTROL* control, int word)
{
    CONTROL_LOOK* look = control->getLook();
    if (!look)
        return;
    const CONTROL_LOOK plain;
    if (word)
        look->setColors(word & 0xFF, (word >> 8) & 0xFF);
    else
        look->setColors(plain.colours[0], plain.colours[1]);
}

void SCENE_CONTROL::createControls(OBJECT* host)
{
    DesktopWindow* window = HostWindow(host);
    if (!window)
        return;
    const int x = stripLeft;
    const int y = stripTop;
    // Only an EDIT_PANEL host gets an object field, since the field has to be linked to such a
    // panel.
    if (auto* fields = dynamic_cast<EDIT_PANEL*>(host)) {
        // Made off the window: the host puts it on at its place.
        objectCombo = new OBJECT_COMBO(nullptr, x, y, 128);
        objectCombo->setHeight(20);
        objectCombo->textBox->window = window;
        fields->linkEdit(objectCombo);
    }
    RADIO_GROUP* group = nullptr;
    // The owner fills in the group through the pointer; without a callback the button is made with
    // a null group.
    if (callback)
        callBack(&group, SCENE_OWNER_RADIO_GROUP);
    // The handlers use the comma operator to return 0 after a void call. They only post, so the
    // row does not change in the middle of the button's own click.
    activeToggle = new TOGGLE_BUTTON(
        window, (flags & SCENE_CONTROL_ACTIVE) ? 1 : 0, x + 130, y, 24, 20,
        [](void* a) { return RowOf(a)->postActivate(), 0; }, [](void* a) { return RowOf(a)->postDeactivate(), 0; },
        this);
    auto* look = new CONTROL_LOOK_3D;
    look->centreX = 11.5;
    look->centreY = 9.5;
    look->radius[0] = 4.0;
    look->radius[1] = 7.0;
    look->frameColour = 184;
    activeToggle->setLook(look);
    activeToggle->setColors(184, 184);
    for (int event : {CONTROL_MOUSE_ENTER, CONTROL_MOUSE_LEAVE})
        activeToggle->addEventHandler(event, &ShowColourHover, this, nullptr, nullptr);
    // Needs activeToggle to exist already, as showColourLook returns at once without it.
    showColourLook(CONTROL_MOUSE_LEAVE);
    // The three handlers differ in what they post: current on, current off with a notice to the
    // owner, and current off without one.
    currentButton = new GROUP_BUTTON(
        window, group, nullptr, x + 156, y, 24, 20, [](void* a) { return RowOf(a)->postCurrent(true, true), 0; },
        [](void* a) { return RowOf(a)->postCurrent(false, true), 0; },
        [](void* a) { return RowOf(a)->postCurrent(false, false), 0; }, this);
    SetControlHoverIcons(currentButton, SCENE_ROW_ICONS[2], SCENE_ROW_ICONS[3]);
    removeButton = new BITMAP_CONTROL(window, x + 172, y, 24, 20, [](void* a) { return RowOf(a)->postRemove(), 0; },
                                      this);
    removeButton->setContextMenu(&FillRowRemoveMenu);
    SetControlHoverIcons(removeButton, SCENE_ROW_ICONS[4], SCENE_ROW_ICONS[5]);
    panelButton = new BITMAP_CONTROL(window, x + 198, y, 24, 20);
    SetControlHoverIcons(panelButton, SCENE_ROW_ICONS[6], SCENE_ROW_ICONS[7]);
}

// A drawer still held is deleted without a word to the owner. Where the owner must hear of it,
// release or removeNow has to come first.
SCENE_CONTROL::~SCENE_CONTROL()
{
    delete objectCombo;
    delete activeToggle;
    delete currentButton;
    delete removeButton;
    delete panelButton;
    delete drawer;
}

int SCENE_CONTROL::getSize(STREAM&)
{
    // 4 bytes of tag and 4 of flags; must change together with write.
    return 8;
}

void SCENE_CONTROL::read(STREAM& stream)
{
    // The tag is consumed so that the flags are read from byte 4. Only the flags come back here:
    // an active row gets its drawer later, in syncState.
    char tag[4];
    stream.read(tag, 4);
    flags = ReadU32(stream);
}

void SCENE_CONTROL::write(STREAM& stream)
{
    stream.write(kRecordTag, 4);
    WriteU32(stream, flags);
}

int SCENE_CONTROL::stateFlags() const
{
    // The value has the layout setState takes: 1 and 4 say that the active and current bits count,
    // 2 and 8 carry them. A row that is active but not current gives 7, one that is both gives 15.
    return 5 | ((flags & SCENE_CONTROL_ACTIVE) ? 2 : 0) | ((flags & SCENE_CONTROL_CURRENT) ? 8 : 0);
}

void SCENE_CONTROL::setState(int bits)
{
    // Without bit 1 the active state is left as it is, whatever bit 2 says; 4 and 8 work the same
    // way below. The wanted state is compared first because a click switches over, and would turn
    // off a row that is already on.
    if (bits & 0x01) {
        const bool want = (bits & 0x02) != 0;
        if (want != ((flags & SCENE_CONTROL_ACTIVE) != 0)) {
            if (activeToggle)
                activeToggle->click();
            else if (want)
                activateNow();
            else
                deactivateNow();
        }
    }
    if (bits & 0x04) {
        const bool want = (bits & 0x08) != 0;
        if (want != (isCurrent() != 0)) {
            if (currentButton) {
                currentButton->click();
            } else {
                setCurrent(want);
                // Without a button there is no handler to tell the owner, so it is told here.
                notifyOwner(nullptr, SCENE_OWNER_STATE);
            }
        }
    }
}

// Changes the flag only; telling the owner is left to the caller.
void SCENE_CONTROL::setCurrent(bool on)
{
    if (on)
        flags |= SCENE_CONTROL_CURRENT;
    else
        flags &= ~SCENE_CONTROL_CURRENT;
}

void SCENE_CONTROL::attachHost(OBJECT* host)
{
    Control* const controls[4] = {activeToggle, currentButton, removeButton, panelButton};
    AttachRowControls(host, objectCombo, controls, 4);
}

DesktopWindow* SceneRowWindow(OBJECT* host)
{
    return host ? HostWindow(host) : nullptr;
}

void AttachRowControls(OBJECT* host, OBJECT_COMBO* combo, Control* const* controls, int count)
{
    DesktopWindow* window = SceneRowWindow(host);
    if (combo) {
        // Taken off the old window and unlinked from its old panel before the new link is made, so
        // the field is never linked to two panels. With a null host it ends up detached and
        // unlinked.
        combo->detach();
        combo->textBox->window = window;
        if (combo->owner)
            combo->owner->unlinkEdit(combo);
        if (auto* fields = dynamic_cast<EDIT_PANEL*>(host))
            fields->linkEdit(combo);
    }
    for (int i = 0; i < count; ++i)
        MoveToWindow(controls[i], window);
}

void SCENE_CONTROL::forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user)
{
    if (!fn)
        return;
    const int x = stripLeft;
    const int y = stripTop;
    // Right and bottom are inclusive, so x to x + 127 is 128 pixels wide.
    if (objectCombo)
        fn(objectCombo->textBox, Gr_box{x, y, x + 127, y + 19}, user);
    Control* const controls[4] = {activeToggle, currentButton, removeButton, panelButton};
    for (int i = 0; i < 4; ++i) {
        // The place depends on the index, so a missing control leaves a gap and the others do not
        // move up. Index 1 in a row at x = 0 spans 156 to 179.
        const int left = x + 130 + 26 * i;
        if (controls[i])
            fn(controls[i], Gr_box{left, y, left + 23, y + 19}, user);
    }
}

void SCENE_CONTROL::forEachControl(SCENE_STRIP_FN fn, void* user)
{
    if (!fn)
        return;
    // The field is represented by its text box, the part of it that is a Control.
    for (Control* c : {objectCombo ? static_cast<Control*>(objectCombo->textBox) : nullptr,
                       static_cast<Control*>(activeToggle), static_cast<Control*>(currentButton),
                       static_cast<Control*>(removeButton), static_cast<Control*>(panelButton)})
        if (c)
            fn(c, user);
}

void SCENE_CONTROL::syncState()
{
    if (objectCombo) {
        objectCombo->setObject(shown);
        objectCombo->updateText();
    }
    // A set flag without a drawer, as after read, is made good here. The flag then follows the
    // drawer: if makeDrawer gives none, the row becomes inactive.
    if ((flags & SCENE_CONTROL_ACTIVE) && !drawer) {
        drawer = makeDrawer(nullptr);
        if (drawer)
            notifyOwner(drawer, SCENE_OWNER_ACTIVE);
    }
    if (drawer)
        flags |= SCENE_CONTROL_ACTIVE;
    else
        flags &= ~SCENE_CONTROL_ACTIVE;
    ShowToggleState(activeToggle, drawer != nullptr, false);
    if (isCurrent() && currentButton)
        currentButton->redraw();
}

// Works at once instead of posting, and as no click is involved the toggle has to be set by hand
// afterwards.
void SCENE_CONTROL::setActive(bool on)
{
    const bool was = (flags & SCENE_CONTROL_ACTIVE) != 0;
    if (was == on)
        return;
    if (on)
        activateNow();
    else
        deactivateNow();
    ShowToggleState(activeToggle, on, true);
}

void SCENE_CONTROL::setColour(const uint32_t* word)
{
    if (!word)
        return;
    colour = *word;
    showColourLook(CONTROL_MOUSE_LEAVE);
    if (activeToggle)
        activeToggle->redraw();
}

void SCENE_CONTROL::showColourLook(int event)
{
    if (!activeToggle)
        return;
    // The colour word is 0xRRGGBB. At rest the first colour is darkened to 70 percent, cut to
    // whole numbers: 0xFF6400 is 255, 100, 0 and becomes 178, 70, 0. Under the mouse both colours
    // are the full one.
    const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    const int full = NearestPaletteIndex(r, g, b);
    if (event == CONTROL_MOUSE_ENTER) {
        SetLookColourWord(activeToggle, SCENE_ROW_HIGHLIGHT);
        activeToggle->setColors(full, full);
    } else {
        SetLookColourWord(activeToggle, 0);
        activeToggle->setColors(NearestPaletteIndex(static_cast<int>(r * 0.7), static_cast<int>(g * 0.7),
                                                    static_cast<int>(b * 0.7)),
                                full);
    }
}

void SCENE_CONTROL::notifyIfActive()
{
    if (flags & SCENE_CONTROL_ACTIVE)
        notifyOwner(nullptr, SCENE_OWNER_STATE);
}

SCENE_DRAWER* SCENE_CONTROL::makeDrawer(SCENE_DRAWER* previous)
{
    // Hands back what it was given, so with this version a row without a drawer stays inactive.
    return previous;
}

SCENE_DRAWER* SCENE_CONTROL::dropDrawer(SCENE_DRAWER* held)
{
    // The result is what the row goes on holding. This version keeps the drawer, so an inactive
    // row can still have one, ready for the next activation.
    return held;
}

void SCENE_CONTROL::activateNow()
{
    drawer = makeDrawer(drawer);
    if (drawer) {
        // The owner gets the drawer before the general state notice, and the flag is set after
        // both, so it still reads inactive while they run.
        notifyOwner(drawer, SCENE_OWNER_ACTIVE);
        notifyOwner(nullptr, SCENE_OWNER_STATE);
        flags |= SCENE_CONTROL_ACTIVE;
    } else {
        flags &= ~SCENE_CONTROL_ACTIVE;
    }
}

void SCENE_CONTROL::deactivateNow()
{
    if (drawer) {
        // The owner must hear of it while the drawer still exists, since dropDrawer may leave the
        // row without it.
        notifyOwner(drawer, SCENE_OWNER_INACTIVE);
        notifyOwner(nullptr, SCENE_OWNER_STATE);
        drawer = dropDrawer(drawer);
    }
    flags &= ~SCENE_CONTROL_ACTIVE;
}

int SCENE_CONTROL::releaseDrawer()
{
    const bool was = (flags & SCENE_CONTROL_ACTIVE) != 0;
    if (drawer) {
        // A drawer kept by an inactive row was already reported as inactive, so it is deleted
        // without another notice. The state notice is left to the caller, who learns from the
        // result whether the row was active.
        if (was) {
            notifyOwner(drawer, SCENE_OWNER_INACTIVE);
            drawer = dropDrawer(drawer);
            flags &= ~SCENE_CONTROL_ACTIVE;
        }
        delete drawer;
        drawer = nullptr;
    }
    return was ? 1 : 0;
}

void SCENE_CONTROL::release()
{
    releaseDrawer();
}

void SCENE_CONTROL::removeNow()
{
    const int was = releaseDrawer();
    notifyOwner(nullptr, SCENE_OWNER_REMOVING);
    notifyOwner(nullptr, SCENE_OWNER_REMOVED);
    if (was)
        notifyOwner(nullptr, SCENE_OWNER_STATE);
    // Must stay the last statement, because no member may be touched after it.
    delete this;
}

void SCENE_CONTROL::postActivate()
{
    Post(&RunIfAlive<&SCENE_CONTROL::activateNow>, this);
}

void SCENE_CONTROL::postDeactivate()
{
    Post(&RunIfAlive<&SCENE_CONTROL::deactivateNow>, this);
}

void SCENE_CONTROL::postRemove()
{
    // Deferred because removeNow deletes the row and with it the remove button, which may still be
    // handling the click that led here.
    Post(&RunIfAlive<&SCENE_CONTROL::removeNow>, this);
}

void SCENE_CONTROL::postCurrent(bool on, bool tell)
{
    // tell matters only when turning off; turning on always informs the owner.
    DEFERRED_ROUTINE routine;
    if (on)
        routine = [](void* data) {
            if (SCENE_CONTROL* c = Target(data)) {
                c->setCurrent(true);
                c->notifyOwner(nullptr, SCENE_OWNER_STATE);
            }
        };
    else if (tell)
        routine = [](void* data) {
            if (SCENE_CONTROL* c = Target(data)) {
                c->setCurrent(false);
                c->notifyOwner(nullptr, SCENE_OWNER_STATE);
            }
        };
    else
        routine = [](void* data) {
            if (SCENE_CONTROL* c = Target(data))
                c->setCurrent(false);
        };
    Post(routine, this);
}

// Stored in pairs, the resting icon at the even index and the hovered one after it: createControls
// takes 2 and 3 for current, 4 and 5 for remove, 6 and 7 for panel.
const char* const SCENE_ROW_ICONS[8] = {"System\\VisoS0.bmp", "System\\VisoS1.bmp", "System\\ActoS0.bmp",
                                        "System\\ActoS1.bmp", "System\\RemoS0.bmp", "System\\RemoS1.bmp",
                                        "System\\PnloS0.bmp", "System\\PnloS1.bmp"};

void PreloadSceneRowIcons()
{
    static bool loaded = false;
    if (loaded)
        return;
    // Set before loading, so the icons are requested only once, however the loads turn out.
    loaded = true;
    for (const char* name : SCENE_ROW_ICONS)
        LoadScreenBitmap(name);  // the cache's reference is kept
}
