#include "ui/MouseDrag.h"

#include "ui/MouseInput.h"

namespace {

// Buttons held: bit 0 right, bit 2 left.
constexpr int kMouseDragButtonsDown = 0x5;

MOUSE_DRAG_SESSION* gSession = nullptr;

}  // namespace

MOUSE_DRAG_SESSION::MOUSE_DRAG_SESSION() : filter_(new MOUSE_FILTER(&handle, GetDesktopMouseChain(), this)) {}

MOUSE_DRAG_SESSION::~MOUSE_DRAG_SESSION()
{
    delete filter_;
}

// While a button is held the session has the mouse: it sums the movement
// and keeps the event. The release ends the session and goes on down the
// chain, so the desktop sees it.
int MOUSE_DRAG_SESSION::handle(INPUT_EVENT* event, void* data)
{
    auto* self = static_cast<MOUSE_DRAG_SESSION*>(data);
    const auto* mouse = dynamic_cast<const WINDOW_MOUSE_EVENT*>(event);
    if (!mouse)
        return 0;
    self->dx_ += mouse->dx;
    self->dy_ += mouse->dy;
    if (mouse->buttons & kMouseDragButtonsDown)
        return 1;
    if (gSession == self)
        gSession = nullptr;
    delete self;
    return 0;
}

int StartMouseDragSession(INPUT_EVENT*)
{
    if (gSession)
        return 1;
    if (!GetDesktopMouseChain())
        return 0;
    gSession = new MOUSE_DRAG_SESSION;
    return 2;
}

const MOUSE_DRAG_SESSION* GetMouseDragSession()
{
    return gSession;
}
