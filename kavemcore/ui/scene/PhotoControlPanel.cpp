/*
 * Edits the source of a live video window: its two filter switches, filter marks, scale and
 * picture. The panel holds the window through a reference and asks getLiveWindow before each use,
 * so a window that has gone turns the edits into no-ops. Data runs both ways: rebuildFilters and
 * showScale copy the source into the controls, apply and scaleEntered copy the controls back.
 * Attaching always rebuilds the filter rows, since they belong to one source.
 */
#include "ui/scene/PhotoControlPanel.h"

#include "Device/PanelPositions.h"
#include "document/DeleteObjects.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Print.h"
#include "mainlib/MainLoop.h"
#include "mainlib/NamedGroup.h"
#include "mainlib/Stream.h"
#include "mainlib/Events.h"
#include "mainlib/Desktop.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "Photo/PhotoFrameSettings.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/toolkit/Panel.h"
#include "ui/photo/PhotoViews.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"
#include "ui/scene/WindowControl.h"

#include <cmath>
#include <memory>

namespace {

constexpr char kPhotoPanelTag[4] = {'F', 'P', '0', '1'};
constexpr int kPhotoPanelWidth = 128;
constexpr int kPhotoPanelHeight = 256;
// The field shows scale * 51200 / frame width. At width 512 a scale of 0.5 shows as 50, and typing
// 50 gives 512 * 50 / 51200 = 0.5 again.
constexpr double kPhotoPanelScaleUnit = 51200.0;

const char* PhotoPanelFilterText(int id) { return id >= 1 && id <= 5 ? FilterKindName(id) : "?"; }

int PhotoPanelSwitched(void* panel)
{
    static_cast<PHOTO_CONTROL_PANEL*>(panel)->apply();
    return 0;
}

void PhotoPanelRowsChanged(void* panel) { static_cast<PHOTO_CONTROL_PANEL*>(panel)->apply(); }

void PhotoPanelScaleTyped(void* panel) { static_cast<PHOTO_CONTROL_PANEL*>(panel)->scaleEntered(); }

void PhotoPanelCommand5(void*) { RunPhotoPanelCommand(5); }

// The command is posted, so it runs after the click has returned. It gets no panel pointer and so
// does not depend on this panel still being open.
int PhotoPanelSetClicked(void*)
{
    PostCallEx(&PhotoPanelCommand5, nullptr, nullptr, 0);
    return 0;
}

int PhotoPanelClearClicked(void* panel)
{
    static_cast<PHOTO_CONTROL_PANEL*>(panel)->mirrorTest();
    return 0;
}

BITMAP_CONTROL* PhotoPanelButton(DesktopWindow* w, int x, int y, int width, const char* text, WIDGET_CALLBACK click,
                                 void* argument, const char* tip)
{
    auto* button = new BITMAP_CONTROL(w, x, y, width, 20, click, argument);
    button->setText(text);
    button->tipText = tip;
    button->attach();
    return button;
}

// Presses or releases the switch only when its state differs, so a switch that already agrees is
// left alone.
void SetPhotoPanelSwitch(TOGGLE_BUTTON* t, bool on)
{
    if (t->isChecked() != on)
        on ? t->press() : t->release();
}

OBJECT* NewPhotoControlPanel() { return new PHOTO_CONTROL_PANEL; }

}  // namespace

PHOTO_CONTROL_PANEL::PHOTO_CONTROL_PANEL(int x, int y)
        : EDIT_PANEL(nullptr, x, y, kPhotoPanelWidth, kPhotoPanelHeight, "PHOTO"), windowRef(new OBJECT_REF),
          rowSet(new OBJECT)
{
    build();
    rebuildFilters();
}

// Makes the controls only. The filter rows come later, when read calls attach.
PHOTO_CONTROL_PANEL::PHOTO_CONTROL_PANEL() : EDIT_PANEL(), windowRef(new OBJECT_REF), rowSet(new OBJECT) { build(); }

void PHOTO_CONTROL_PANEL::build()
{
    rows = new LIST_MODEL();
    DesktopWindow* w = window;
    loadSwitch = new TOGGLE_BUTTON(w, 0, 8, 34, 16, 16, &PhotoPanelSwitched, &PhotoPanelSwitched, this);
    loadSwitch->tipText = "First switch of the live picture's filters";
    loadSwitch->attach();
    new TEXT_LABEL(w, 28, 34, "Load");
    cameraSwitch = new TOGGLE_BUTTON(w, 0, 8, 54, 16, 16, &PhotoPanelSwitched, &PhotoPanelSwitched, this);
    cameraSwitch->tipText = "Second switch of the live picture's filters";
    cameraSwitch->attach();
    new TEXT_LABEL(w, 28, 54, "Camera");
    filterList = new LIST_CONTROL(this, 10, 74, 110, 5, nullptr);
    filterList->setModel(rows);
    filterList->setCallback(&PhotoPanelRowsChanged, this);
    setButton = PhotoPanelButton(w, 8, 156, 112, "Set", &PhotoPanelSetClicked, this, "Photo command 5");
    photoField = new OBJECT_FIELD(this, 8, 176, 112, nullptr);
    photoField->attach();
    scaleField = new NUMBER_EDIT(this, 8, 196, 112);
    scaleField->setChangeCallback(&PhotoPanelScaleTyped, this);
    scaleField->attach();
    clearButton = PhotoPanelButton(w, 8, 216, 48, "Clear", &PhotoPanelClearClicked, this,
                                   "Mirror the live picture about the first frame's diagonal");
    numberField = new NUMBER_EDIT(this, 56, 216, 64);
    numberField->setValue(12.0);
    numberField->attach();
}

PHOTO_CONTROL_PANEL::~PHOTO_CONTROL_PANEL()
{
    // A missing window, or one no more than 1 wide, leaves the stored position as it was.
    if (window && window->width > 1)
        SavePanelPosition(window, PHOTO_CONTROL_PANEL_TYPE);
    // The list control goes before the model it shows, and the model is emptied before the row
    // objects it points to are deleted.
    delete filterList;
    rows->clear();
    DeleteObject(rowSet);
    delete rowSet;
    delete rows;
    delete windowRef;
}

int PHOTO_CONTROL_PANEL::getType() const { return PHOTO_CONTROL_PANEL_TYPE; }

const char* PHOTO_CONTROL_PANEL::getTypeName() const { return "PHOTO_CONTROL_PANEL"; }

// Null also when the reference holds an object of another type, so callers may use the result
// without a check of their own.
ACTION_SPHERE* PHOTO_CONTROL_PANEL::getLiveWindow() const
{
    OBJECT* w = windowRef->get();
    return w && w->getType() == ACTION_SPHERE_TYPE ? static_cast<ACTION_SPHERE*>(w) : nullptr;
}

void PHOTO_CONTROL_PANEL::attach(ACTION_SPHERE* liveWindow)
{
    windowRef->set(liveWindow);
    rebuildFilters();
}

void PHOTO_CONTROL_PANEL::rebuildFilters()
{
    // The model lets go of the rows before DeleteObject removes them. The rowSet object itself
    // stays in use, as new rows are linked to it below.
    rows->clear();
    DeleteObject(rowSet);
    ACTION_SPHERE* w = getLiveWindow();
    if (!w || !w->source) {
        SetPhotoPanelSwitch(loadSwitch, false);
        SetPhotoPanelSwitch(cameraSwitch, false);
        // This state makes apply return early, so the emptied controls are not written to a
        // source.
        listState = PHOTO_LIST_DISABLED;
        filterList->refresh();
        return;
    }
    listState = 0;
    const ViewChannelTable& filters = *w->source->channels;
    SetPhotoPanelSwitch(loadSwitch, filters.options[0] != 0);
    SetPhotoPanelSwitch(cameraSwitch, filters.options[1] != 0);
    for (const VIEW_CHANNEL& entry : filters.entries) {
        auto* row = new NAMED_GROUP(PhotoPanelFilterText(entry.kind));
        LinkObjects(rowSet, row);
        // Bit 0 of the flags is the mark: flags 3 select the row, flags 2 do not. The link to
        // rowSet is what lets the next rebuild delete the row.
        rows->add(row)->selected = entry.flags & 1;
    }
    filterList->refresh();
}

void PHOTO_CONTROL_PANEL::apply()
{
    ACTION_SPHERE* w = getLiveWindow();
    if (!w || !w->source || listState == PHOTO_LIST_DISABLED)
        return;
    ViewChannelTable& filters = *w->source->channels;
    filters.options[0] = loadSwitch->isChecked() ? 1 : 0;
    filters.options[1] = cameraSwitch->isChecked() ? 1 : 0;
    // One mark per row in list order, with no names passed along. The rows therefore have to stand
    // in the same order as the source's entries.
    std::vector<int> marks;
    for (LIST_NODE* n = rows->first(); n; n = n->next)
        marks.push_back(n->selected ? 1 : 0);
    CopyFilterMarks(filters, marks.data(), static_cast<int>(marks.size()));
}

void PHOTO_CONTROL_PANEL::showScale()
{
    // A width of zero or less would spoil the division, so the field then keeps its previous
    // number.
    ACTION_SPHERE* w = getLiveWindow();
    if (!w || !w->source || w->source->frameWidth <= 0)
        return;
    scaleField->setValue(w->source->scale * kPhotoPanelScaleUnit / w->source->frameWidth);
}

void PHOTO_CONTROL_PANEL::scaleEntered()
{
    ACTION_SPHERE* w = getLiveWindow();
    if (!w || !w->source)
        return;
    PHOTO_VIEW* source = w->source.get();
    double a = source->frameWidth * scaleField->getValue() / kPhotoPanelScaleUnit;
    // An unchanged scale sets no flag and posts nothing.
    if (a == source->scale)
        return;
    // Keeps the scale off zero: a typed 0 is stored as 1e-6. Tiny negative values also become plus
    // 1e-6, while larger negative ones pass unchanged.
    if (std::fabs(a) < 1e-6)
        a = 1e-6;
    source->scale = a;
    source->changeFlags |= 2;
    w->updatePhotoPanels();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

// Mirrors the picture about the line from (a, b) to (PHOTO_SIDE - c, PHOTO_SIDE - d), where the
// four numbers come from the first frame. With 10, 20, 30, 40 the line runs from (10, 20) to
// (PHOTO_SIDE - 30, PHOTO_SIDE - 40).
void PHOTO_CONTROL_PANEL::mirrorTest()
{
    ACTION_SPHERE* w = getLiveWindow();
    if (!w || !w->source || !w->source->photo)
        return;
    int a = 0, b = 0, c = 0, d = 0;
    GetFrame1Pixels(&a, &b, &c, &d);
    const double x2 = PHOTO_SIDE - c;
    const double y2 = PHOTO_SIDE - d;
    // Two equal points define no line, so the picture is left untouched and only a message is
    // printed.
    if (a == x2 && b == y2) {
        GetPrintFunction()("The first frame gives no mirror line: nothing flipped\n");
        return;
    }
    PHOTO* photo = w->source->photo;
    // Mirroring needs a second buffer, or pixels would be overwritten before they are read. The
    // copy is freed on return.
    const std::unique_ptr<PHOTO> copy(new PHOTO);
    photo->copyTo(copy.get());
    ReflectBuffer(photo->pixels.get(), PHOTO_SIDE, PHOTO_SIDE, copy->pixels.get(), PHOTO_SIDE, PHOTO_SIDE, a, b, x2,
                  y2);
    GetPrintFunction()("Flip data is %.2f %.2f %.2f %.2f\n", double(a), double(b), x2, y2);
    w->source->changeFlags |= PHOTO_VIEW_DRAWING;
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

// ---- Record -----------------------------------------------------------------------------------

int PHOTO_CONTROL_PANEL::getSize(STREAM& stream)
{
    // Has to add up to what write puts out: the base record, the tag's 4 bytes and the two
    // references.
    return EDIT_PANEL::getSize(stream) + stream.sizeofObjectRef(photoField->getObject()) +
        stream.sizeofObjectRef(getLiveWindow()) + 4;
}

void PHOTO_CONTROL_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kPhotoPanelTag, 4);
    stream.writeObjectRef(photoField->getObject());
    stream.writeObjectRef(getLiveWindow());
}

void PHOTO_CONTROL_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);
    OBJECT* photo = nullptr;
    stream.readObjectRef(photo);
    OBJECT* liveWindow = nullptr;
    stream.readObjectRef(liveWindow);
    photoField->setObject(photo);
    photoField->updateText();
    // An object of another type is treated as no window, which gives the disabled list.
    attach(liveWindow && liveWindow->getType() == ACTION_SPHERE_TYPE ? static_cast<ACTION_SPHERE*>(liveWindow)
                                                                     : nullptr);
    // Attaching fills the filters but not the scale field, so the scale is shown separately.
    showScale();
}

// ---- Opening ----------------------------------------------------------------------------------

std::vector<PHOTO_CONTROL_PANEL*> PhotoPanelsOf(const ACTION_SPHERE* liveWindow)
{
    std::vector<PHOTO_CONTROL_PANEL*> out;
    // Without this test a null argument would match every panel that has no window.
    if (!liveWindow)
        return out;
    for (auto* p : PanelsOfTypeAs<PHOTO_CONTROL_PANEL>(PHOTO_CONTROL_PANEL_TYPE))
        if (p->getLiveWindow() == liveWindow)
            out.push_back(p);
    return out;
}

void ShowPhotoPanelsScale(const ACTION_SPHERE* liveWindow)
{
    for (PHOTO_CONTROL_PANEL* p : PhotoPanelsOf(liveWindow))
        p->showScale();
}

void DetachPhotoPanels(ACTION_SPHERE* liveWindow)
{
    // The loop runs over a collected vector, so detaching a panel does not disturb the walk.
    for (PHOTO_CONTROL_PANEL* p : PhotoPanelsOf(liveWindow))
        p->attach(nullptr);
}

PHOTO_CONTROL_PANEL* OpenPhotoPanel(ACTION_SPHERE* liveWindow)
{
    // A null window finds no panels, so such a call always opens a new one.
    const std::vector<PHOTO_CONTROL_PANEL*> open = PhotoPanelsOf(liveWindow);
    if (!open.empty()) {
        FlashPanel(open.front());
        return open.front();
    }
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, PHOTO_CONTROL_PANEL_TYPE);
    // 64 is half the panel's width of 128, which centres it on the stored x: 400 gives a panel
    // from 336 to 528 - 64 = 464.
    auto* panel = new PHOTO_CONTROL_PANEL(x - 64, y - 8);
    panel->attach(liveWindow);
    panel->photoField->setObject(liveWindow && liveWindow->source ? liveWindow->source->photo : nullptr);
    panel->photoField->updateText();
    RepaintDesktop();
    panel->show(1);
    if (liveWindow)
        liveWindow->updatePhotoPanels();
    return panel;
}

void InstallPhotoControlPanel()
{
    // Lets a panel be created by its type number, through the constructor without a position.
    RegisterObjectType(&NewPhotoControlPanel, PHOTO_CONTROL_PANEL_TYPE, "PHOTO_CONTROL_PANEL", 0);
}
