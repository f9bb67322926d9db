#include "ui/station/OuterObjectsPanel.h"

#include "Device/PanelKinds.h"
#include "Device/PanelPositions.h"
#include "mainlib/Desktop.h"
#include "mainlib/Object.h"
#include "mainlib/ScreenOutput.h"
#include "ui/desktop/AboutPanel.h"
#include "ui/desktop/SaveLoadPanel.h"
#include "ui/photo/CameraPanel.h"
#include "ui/station/MotorSystemPanel.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The launcher's owner: its reference to the open launcher is dropped when
// the launcher goes.
struct OuterOUTER_OWNER {
    OBJECT object;
    OBJECT_REF launcher;
};

OuterOUTER_OWNER& OuterOwner()
{
    static OuterOUTER_OWNER owner;
    return owner;
}

// The built-in faces: palette indices, drawn once.
enum : uint8_t {
    kOuterFace = 7,
    kOuterInk = 0,
    kOuterLight = 15,
    kOuterAccent = 12,
    kOuterGlow = 14
};

std::vector<uint8_t> OuterBlank(int size) { return std::vector<uint8_t>(static_cast<size_t>(size) * size, kOuterFace); }

void OuterDisk(std::vector<uint8_t>& p, int size, double cx, double cy, double r, uint8_t colour)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r)
                p[static_cast<size_t>(y) * size + x] = colour;
}

void OuterRect(std::vector<uint8_t>& p, int size, int l, int t, int r, int b, uint8_t colour)
{
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
            p[static_cast<size_t>(y) * size + x] = colour;
}

// A gear: a toothed ring round a hub.
const uint8_t* OuterMotorFace()
{
    static const std::vector<uint8_t> face = [] {
        std::vector<uint8_t> p = OuterBlank(OUTER_BUTTON_SIZE);
        for (int k = 0; k < 8; ++k) {
            const double a = k * 3.14159265358979 / 4;
            OuterDisk(p, 48, 24 + 15 * std::cos(a), 24 + 15 * std::sin(a), 4.5, kOuterInk);
        }
        OuterDisk(p, 48, 24, 24, 15, kOuterInk);
        OuterDisk(p, 48, 24, 24, 7, kOuterAccent);
        OuterDisk(p, 48, 24, 24, 3, kOuterFace);
        return p;
    }();
    return face.data();
}

// A camera body with its lens.
const uint8_t* OuterCameraFace()
{
    static const std::vector<uint8_t> face = [] {
        std::vector<uint8_t> p = OuterBlank(OUTER_BUTTON_SIZE);
        OuterRect(p, 48, 6, 14, 41, 37, kOuterInk);
        OuterRect(p, 48, 16, 9, 27, 14, kOuterInk);
        OuterDisk(p, 48, 24, 26, 9, kOuterLight);
        OuterDisk(p, 48, 24, 26, 5, kOuterAccent);
        return p;
    }();
    return face.data();
}

// A lamp, 32 x 32.
const uint8_t* OuterLightFace()
{
    static const std::vector<uint8_t> face = [] {
        std::vector<uint8_t> p = OuterBlank(32);
        OuterDisk(p, 32, 16, 12, 9, kOuterGlow);
        OuterRect(p, 32, 12, 21, 19, 27, kOuterInk);
        return p;
    }();
    return face.data();
}

BITMAP_CONTROL* OuterPictureButton(EDIT_PANEL* panel, int x, const uint8_t* pixels, WIDGET_CALLBACK click)
{
    auto* b =
        new BITMAP_CONTROL(panel->getWindow(), pixels, x, 32, OUTER_BUTTON_SIZE, OUTER_BUTTON_SIZE, click, nullptr);
    b->flags |= WIDGET_SINGLE_IMAGE;
    b->attach();
    return b;
}

BUTTON* OuterTextButton(EDIT_PANEL* panel, int x, const char* text, WIDGET_CALLBACK click)
{
    auto* b = new BUTTON(panel->getWindow(), x, 32, OUTER_BUTTON_SIZE, OUTER_BUTTON_SIZE, nullptr, click, nullptr);
    b->setText(text);
    b->attach();
    return b;
}

}  // namespace

OUTER_OBJECTS_PANEL::OUTER_OBJECTS_PANEL(int x, int y)
        : EDIT_PANEL(&OuterOwner().object, x, y, OUTER_OBJECTS_WIDTH, OUTER_OBJECTS_HEIGHT, "OUTER OBJECTS")
{
    buttons.push_back(OuterPictureButton(this, 8, OuterMotorFace(), [](void*) {
        OpenOrFlashPanelKind(MOTOR_SYSTEM_PANEL_TYPE);
        return 1;
    }));
    buttons.push_back(OuterPictureButton(this, 56, OuterCameraFace(), [](void*) {
        OpenOrFlashPanelKind(CAMERA_PANEL_TYPE);
        return 1;
    }));
    // The light only changes its own look.
    auto* light =
        new TOGGLE_BUTTON(getWindow(), 0, 104, 32, OUTER_BUTTON_SIZE, OUTER_BUTTON_SIZE, nullptr, nullptr, nullptr);
    light->pixels = OuterLightFace();
    light->pixelBox = Gr_box{8, 8, 39, 39};
    light->flags |= WIDGET_SINGLE_IMAGE;
    light->setText("Light");
    if (CONTROL_TEXT* t = light->getTextObject())
        t->alignment = 19;
    light->layout();
    light->attach();
    buttons.push_back(light);
    buttons.push_back(OuterTextButton(this, 152, "Disk", [](void*) {
        OpenSaveLoadPanel();
        return 1;
    }));
    buttons.push_back(OuterTextButton(this, 200, "About", [](void*) {
        OpenAboutPanel();
        return 1;
    }));
}

OUTER_OBJECTS_PANEL::~OUTER_OBJECTS_PANEL()
{
    for (BITMAP_CONTROL* b : buttons)
        delete b;
}

OBJECT* OuterObjectsOwner() { return &OuterOwner().object; }

EDIT_PANEL* OpenedOuterObjects() { return static_cast<EDIT_PANEL*>(OuterOwner().launcher.get()); }

void OpenOrFlashPanelKind(int type)
{
    const std::vector<OBJECT*> open = PanelsOfType(type);
    if (!open.empty()) {
        auto* panel = static_cast<PANEL*>(open.front());
        panel->getWindow()->bringToFront();
        FlashPanel(panel);
        return;
    }
    OpenPanelKind(type);
}

EDIT_PANEL* OpenOuterObjectsPanel()
{
    if (EDIT_PANEL* open = OpenedOuterObjects()) {
        open->getWindow()->bringToFront();
        FlashPanel(open);
        return open;
    }
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    const int width = GetScreenWidth();
    if (x + OUTER_OBJECTS_WIDTH / 2 >= width)
        x = width - OUTER_OBJECTS_WIDTH / 2;
    auto* panel = new OUTER_OBJECTS_PANEL(x - OUTER_OBJECTS_WIDTH / 2, y - 8);
    OuterOwner().launcher.set(panel);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
