/*
 * Runs the camera panel: the live switch, the photo commands, the magnification field, the
 * brightness graph and the filter list. Photo commands and typed magnifications are posted as
 * deferred calls, while toggles and filter marks change the shared state at once. The panel keeps
 * no photo, scale or filter chain of its own; it reads them from the current object whenever an
 * event or a call asks for a refresh. CameraFilterChain therefore decides at each call which chain
 * the filter controls act on.
 */
#include "ui/photo/CameraPanel.h"

#include "Device/PanelKinds.h"
#include "Device/PanelPositions.h"
#include "Photo/PHOTO/Photo.h"
#include "mainlib/TerminalOutput.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "document/Project.h"
#include "glue_vc/Files.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/PhotoImage.h"
#include "mainlib/NamedGroup.h"
#include "Photo/ScenePanels.h"
#include "document/DeleteObjects.h"
#include "mainlib/Bitmap8.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/PlotView.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/photo/PhotoViews.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// 0 or 1, shared by the whole program side of the switch; the panel's button is only brought into
// line with it by refresh.
int gCameraSwitch = 0;

// The engine system takes the switch as value 0x1000E of kind 2; the value
// object's setter is the engine device's, which is not loaded here.
void TellEngineSystem()
{
    void* system = AcquireEngineSystem();
    if (!system)
        return;
    EngineAsValueObject(system);
    ReleaseEngineSystem(system);
}

void TellCamera(int flag)
{
    PhotoDevice* device = GetPhotoDevice();
    if (!device)
        return;
    PHOTO_CAMERA* camera = device->getDriver();
    if (!camera)
        return;
    // The value is passed by address, so flag has to live until the call returns. The camera
    // obtained from getDriver is released afterwards.
    camera->setValue(CAMERA_OVERLAY, CAMERA_VALUE_INT, &flag);
    camera->release();
}

// The command code travels inside the pointer itself, packed by Code, so nothing has to be
// allocated or freed for the deferred call.
void RunCommand(void* code)
{
    RunPhotoPanelCommand(static_cast<int>(reinterpret_cast<intptr_t>(code)));
}

void ConfirmedSave(void*)
{
    PostPhotoCommand(PHOTO_COMMAND_SAVE);
}

void NothingChosen(void*) {}

std::string Format(const char* pattern, const char* name)
{
    // The pattern must hold a single %s. Its two characters are replaced by the name, so the sum
    // of both lengths plus 1 is enough: "File %s" with "a.bmp" reserves 13 and needs 11.
    std::vector<char> text(std::string(pattern).size() + std::string(name).size() + 1);
    std::snprintf(text.data(), text.size(), pattern, name);
    return text.data();
}

int Toggle(void*)
{
    return ToggleCameraOverlay(nullptr);
}

int Send(void* code)
{
    const int command = static_cast<int>(reinterpret_cast<intptr_t>(code));
    // A photo is taken into the current scene's picture.
    if (command == PHOTO_COMMAND_TAKE && !AsScenePanel(GetCurrentObject()))
        message_printf("No current scene to take the photo into: open one with Main > Create scene.\n");
    PostPhotoCommand(command);
    return 1;
}

int Save(void*)
{
    SavePhotoWithPrompt();
    return 1;
}

void* OpenKind()
{
    return OpenCameraPanel();
}

// The listener key is the panel itself, as registered in the constructor.
void PanelEvent(void* key, void*)
{
    static_cast<CAMERA_PANEL*>(key)->refresh();
}

void MagnificationEvent(void* key, void*)
{
    static_cast<CAMERA_PANEL*>(key)->refreshMagnification();
}

// The typed value, read when the deferred call runs: the current scene
// takes the scale and redraws.
void ApplyMagnification(void* data)
{
    auto* panel = static_cast<CAMERA_PANEL*>(data);
    const std::vector<OBJECT*> open = PanelsOfType(CAMERA_PANEL_TYPE);
    // The panel may have been closed between the typing and this call. Its pointer is only
    // compared with the open panels until it is found among them; using it earlier could touch a
    // deleted object.
    if (std::find(open.begin(), open.end(), panel) == open.end())
        return;
    if (SCENE_PANEL* scene = AsScenePanel(GetCurrentObject())) {
        const double scale = ScaleOfMagnification(panel->magnification->getValue());
        // An unchanged scale costs no redraw.
        if (scale != scene->getScale()) {
            scene->setScale(scale);
            scene->refresh();
        }
    }
    // Writes the scene's scale back to the field, so a value below the limit is corrected on
    // screen: typing 1 asks for scale 1.953125, which reads back as 2 if the scene keeps it.
    panel->refreshMagnification();
}

int OpenDriverSettings(void*)
{
    OpenPhotoDriverSettings();
    return 1;
}

void MagnificationTyped(void* panel)
{
    PostCallEx(&ApplyMagnification, nullptr, panel, 0);
}

// The argument of a chain toggle is the flag's index.
int ChainOn(void* index)
{
    // The chain is looked up at the click, so the flag goes to the current scene's chain if it has
    // one. Index 0 is for loaded photos, 1 for snaps.
    CameraFilterChain().options[reinterpret_cast<intptr_t>(index)] = 1;
    return 1;
}

int ChainOff(void* index)
{
    CameraFilterChain().options[reinterpret_cast<intptr_t>(index)] = 0;
    return 1;
}

// Ignores the column, so the curve is a horizontal line at the slider's height, on the same 1/255
// scale as the pixel curves.
double Level(int, int, void* slider)
{
    return static_cast<INT_SLIDER*>(slider)->getValue() / 255.0;
}

double FirstRow(int column, int width, void*)
{
    return CameraProfileValue(column, width, false);
}

double LastRow(int column, int width, void*)
{
    return CameraProfileValue(column, width, true);
}

void Resample(void* panel)
{
    GRAPH_VIEW* graph = static_cast<CAMERA_PANEL*>(panel)->graph;
    // The curves hold sampled values, so they are sampled again before the redraw.
    graph->sampleCurves();
    graph->redraw();
}

void GraphEvent(void* key, void*)
{
    Resample(key);
}

int IsPhoto(const OBJECT* object)
{
    return object && (object->getType() == PHOTO_TYPE || object->getType() == PHOTO_IMAGE_TYPE) ? 1 : 0;
}

void FilterSelection(void* panel)
{
    static_cast<CAMERA_PANEL*>(panel)->storeFilterMarks();
}

void FilterActivated(void* panel, OBJECT*)
{
    auto* p = static_cast<CAMERA_PANEL*>(panel);
    // Cycling works on the marks stored in the chain, not on the list's selection. The rows are
    // rebuilt afterwards because their names come from the kinds.
    CycleMarkedFilters(CameraFilterChain());
    p->filterList->refresh();
    p->rebuildFilters();
}

BITMAP_CONTROL* Button(DesktopWindow* w, int x, int y, int width, const char* text, const char* picture,
                       WIDGET_CALLBACK callback, void* argument, const char* tip)
{
    auto* b = new BITMAP_CONTROL(w, x, y, width, 20, callback, argument);
    b->setText(text);
    if (picture)
        b->setPictureFileIndexed(picture, 1, 2, 0);
    b->tipText = tip;
    b->attach();
    return b;
}

void* Code(int code)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(code));
}

}  // namespace

int CameraSwitch()
{
    return gCameraSwitch;
}

int ToggleCameraOverlay(void* argument)
{
    // The switch changes before the event is raised, because the panel's refresh reads it to set
    // the button.
    gCameraSwitch = gCameraSwitch ? 0 : 1;
    TellEngineSystem();
    TellCamera(gCameraSwitch);
    RaiseEvent(EVENT_CAMERA_SWITCHED, argument);
    return 1;
}

void PostPhotoCommand(int code)
{
    // Deferred: the command runs from a posted call, not inside the caller.
    PostCallEx(&RunCommand, nullptr, Code(code), 0);
}

OBJECT* CurrentCameraPhoto()
{
    OBJECT* object = GetCurrentObject();
    if (!object)
        return nullptr;
    // A scene answers with its picture, which may be of another type than a photo; outside a scene
    // only the two photo types are accepted.
    if (SCENE_PANEL* scene = AsScenePanel(object))
        return scene->getPicture();
    const int type = object->getType();
    return type == PHOTO_TYPE || type == PHOTO_IMAGE_TYPE ? object : nullptr;
}

VALUES_PANEL* OpenPhotoDriverSettings()
{
    PhotoDevice* device = GetPhotoDevice();
    // No device and no settings list end alike: nothing opens and null is returned.
    CALLBACK_LIST* settings = device ? device->driverSettings() : nullptr;
    if (!settings)
        return nullptr;
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    return OpenValuesPanel(settings, "Photo driver", x, y, 1);
}

void SavePhotoWithPrompt()
{
    OBJECT* photo = CurrentCameraPhoto();
    if (!photo)
        return;
    const char* name = photo->getName();
    if (!name || !*name)
        name = "";
    // This test has to come before the file is created below, since after that the name would
    // exist in any case. Here the save is left to ConfirmedSave.
    if (*name && FileExists(name)) {
        const std::string text =
            Format("Warning !\nFile '%s' already exist.\nDo you want to overwrite it?", name);
        ShowQuestionBox("Message", text.c_str(), "OK", &ConfirmedSave, nullptr, "Cancel", &NothingChosen, nullptr);
        return;
    }
    // Creating the file proves that the name can be written. A photo without a name gets -1 and
    // ends in the same error message. On success the handle is closed before the save command is
    // posted.
    const int handle = *name ? CreateFileWrite(name) : -1;
    if (handle < 0) {
        const std::string text =
            Format("Error on disk.\nCann't create file '%s'.\nBad name or not enough space on drive.", name);
        ShowMessage("Message", text.c_str(), "OK", nullptr, nullptr);
        return;
    }
    ::close(handle);
    PostPhotoCommand(PHOTO_COMMAND_SAVE);
}

double MagnificationOfScale(double scale)
{
    // The inverse of ScaleOfMagnification: scale 0.390625 gives 10. A scale of zero, a negative
    // one or a tiny one gives 0 instead of a division.
    return scale > 1e-8 ? 3.90625 / scale : 0.0;
}

double ScaleOfMagnification(double value)
{
    // The negated test also turns a NaN into 2, so the divisor is at least 2 and the scale at most
    // 1.953125.
    if (!(value >= 2))
        value = 2;
    return 3.90625 / value;
}

const char* FilterKindName(int kind)
{
    static const char* const names[] = {nullptr,        "Life",         "Sobel 3",     "Sobel 5",
                                        "Sobel 5'",     "Mono",         "HFF 1:",      "HFF 2:",
                                        "HFF 6:",       "La Plase 1:",  "La Plase 2:", "La Plase 6:",
                                        "User",         "Segmentation", "F#MF",        "Fourier",
                                        "Fourier#",     "Fast fourier", "2D Transform", "2D Compensation"};
    // Kind 0 has no name and gives "?". It does occur, since CycleMarkedFilters goes from 19 to 0.
    return kind >= 1 && kind <= 19 ? names[kind] : "?";
}

void CopyFilterMarks(ViewChannelTable& chain, const int* marks, int count)
{
    // A negative count copies nothing, and entries beyond the marks keep their flags.
    const size_t n = count < 0 ? 0 : std::min(chain.entries.size(), static_cast<size_t>(count));
    // Only bit 0 is the mark; the other bits survive. Flags 6 with a mark become 7, flags 7
    // without one become 6.
    for (size_t i = 0; i < n; ++i)
        chain.entries[i].flags = (chain.entries[i].flags & ~1) | (marks[i] ? 1 : 0);
}

void CycleMarkedFilters(ViewChannelTable& chain)
{
    for (VIEW_CHANNEL& entry : chain.entries)
        if (entry.flags & 1)
            entry.kind = ((entry.kind + 1) % 20 + 20) % 20;
}

double CameraProfileValue(int column, int width, bool last)
{
    OBJECT* photo = CurrentCameraPhoto();
    if (!photo)
        return 0.0;
    // A scene's picture may be of any type: only photos have a size.
    int size = 0;
    if (photo->getType() == PHOTO_TYPE)
        size = PHOTO_SIDE;
    else if (photo->getType() == PHOTO_IMAGE_TYPE)
        size = static_cast<PHOTO_IMAGE*>(photo)->width;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    PhotoViewArea(x0, y0, x1, y1, size);
    // Maps the graph column to the visible part of the photo, rounded to the nearest pixel. With
    // x0 = 10, x1 = 210, width 99 and column 25 it is 10 + 50 = 60. An empty area falls back to
    // x0.
    const int x = x1 > x0 ? x0 + static_cast<int>(std::floor((x1 - x0) * static_cast<double>(column) / (width + 1) + 0.5))
                          : x0;
    const int y = last && y1 > y0 ? y1 : y0;
    return GetImagePixel(photo, x, y) / 255.0;
}

// The result depends on the current object at the time of the call, so a reference kept across a
// change of scene may mean the wrong chain. Without a scene or a chain of its own, the shared
// photo chain is used.
ViewChannelTable& CameraFilterChain()
{
    SCENE_PANEL* scene = AsScenePanel(GetCurrentObject());
    ViewChannelTable* own = scene ? scene->getConversions() : nullptr;
    return own ? *own : PhotoFilterChain();
}

CAMERA_PANEL::CAMERA_PANEL(int x, int y) : filters(new LIST_MODEL()), rowNames(new OBJECT())
{
    setRect(x, y, 224, 256);
    setTitle("Camera");
    DesktopWindow* w = window;
    camera = new TOGGLE_BUTTON(w, gCameraSwitch ? WIDGET_PRESSED : 0, 8, 32, 102, 20, &Toggle, &Toggle, nullptr);
    camera->setText("Camera");
    camera->setPictureFileIndexed("System\\Camera.bmp", 1, 2, 0);
    camera->tipText = "Live camera on or off";
    camera->attach();
    Button(w, 8, 52, 78, "Photo", "System\\Photo.bmp", &Send, Code(PHOTO_COMMAND_TAKE), "Take a photo");
    Button(w, 86, 52, 24, "...", nullptr, &OpenDriverSettings, nullptr, "Settings of the photo driver");
    Button(w, 8, 72, 102, "Load", "System\\Diskload.bmp", &Send, Code(PHOTO_COMMAND_LOAD), "Load a photo");
    Button(w, 8, 92, 102, "Clear", "System\\Clear.bmp", &Send, Code(PHOTO_COMMAND_CLEAR), "Clear the photo");
    Button(w, 8, 112, 102, "Save", "System\\Disksave.bmp", &Save, nullptr, "Save the current photo under its name");
    photoField = new OBJECT_COMBO(this, 8, 134, 102);
    photoField->setHeight(20);
    photoField->addFilter(&IsPhoto);
    photoField->attach();
    new TEXT_LABEL(w, 8, 167, "Magn");
    magnification = new NUMBER_EDIT(this, 42, 165, 68);
    magnification->setHeight(20);
    magnification->setChangeCallback(&MagnificationTyped, this);
    magnification->attach();
    const char* labels[2] = {"Load", "Snaps"};
    for (int i = 0; i < 2; ++i) {
        // The loop index is the callback argument and so the index into the chain's options;
        // rebuildFilters relies on the same pairing.
        chainSwitches[i] = new TOGGLE_BUTTON(w, 0, 8 + 50 * i, 187, 16, 16, &ChainOn, &ChainOff, Code(i));
        chainSwitches[i]->tipText = i == 0 ? "Filters on loaded photos" : "Filters on snaps";
        chainSwitches[i]->attach();
        new TEXT_LABEL(w, 26 + 50 * i, 187, labels[i]);
    }
    const int initial[2] = {127, 200};
    for (int i = 0; i < 2; ++i) {
        auto* label = new TEXT_LABEL(w, 8, 209 + 20 * i, "----");
        label->setColors(i == 0 ? 210 : 219, 184, 184);
        levels[i] = new INT_SLIDER(this, 42, 207 + 20 * i, 52, 0);
        levels[i]->setRange(0, 255);
        // Set before the callback is installed, so the initial value cannot call Resample, which
        // needs the graph made further down.
        levels[i]->setValue(initial[i]);
        levels[i]->setCallback(&Resample, this);
        levels[i]->attach();
    }
    graph = new GRAPH_VIEW(w, 114, 32, 102, 130);
    graph->setBackground(NearestPaletteIndex(0, 0, 0));
    // The sliders must exist by now, as the curves keep them as arguments. The colours 219 and 210
    // match those of the slider labels.
    graph->addCurve(&Level, 219, levels[1]);
    graph->addCurve(&Level, 210, levels[0]);
    graph->addCurve(&FirstRow, NearestPaletteIndex(0, 255, 255), nullptr);
    graph->addCurve(&LastRow, NearestPaletteIndex(255, 0, 255), nullptr);
    graph->attach();
    filterList = new LIST_CONTROL(this, 116, 166, 100, 5, nullptr);
    filterList->setModel(filters.get());
    filterList->setCallback(&FilterSelection, this);
    filterList->setActivateCallback(&FilterActivated, this);
    // Listeners come last, once every control that their refreshes touch has been made.
    AddEventListener(EVENT_CAMERA_SWITCHED, this, &PanelEvent);
    AddEventListener(0x1F01, this, &PanelEvent);
    AddEventListener(0x1F10, this, &MagnificationEvent);
    AddEventListener(0x1F02, this, &GraphEvent);
}

CAMERA_PANEL::~CAMERA_PANEL()
{
    // Without these removals a later event would call into the deleted panel, as the panel is the
    // key.
    RemoveEventListener(EVENT_CAMERA_SWITCHED, this);
    RemoveEventListener(0x1F01, this);
    RemoveEventListener(0x1F10, this);
    RemoveEventListener(0x1F02, this);
    // The list control works on the filters model, so it goes while the model still exists; the
    // rows are then cleared before DeleteObject runs on the parent of their names.
    delete filterList;
    filters->clear();
    DeleteObject(rowNames.get());
    // rowNames goes before filters, as the members are declared.
}

int CAMERA_PANEL::getType() const
{
    return CAMERA_PANEL_TYPE;
}

void CAMERA_PANEL::refresh()
{
    // The button is moved only when it disagrees with the switch.
    if (camera->isChecked() != (gCameraSwitch != 0))
        camera->isChecked() ? camera->release() : camera->press();
    photoField->setObject(CurrentCameraPhoto());
    photoField->updateText();
    Resample(this);
    rebuildFilters();
    refreshMagnification();
}

void CAMERA_PANEL::rebuildFilters()
{
    // The old rows refer to the name objects, so they are cleared first.
    filters->clear();
    DeleteObject(rowNames.get());
    const ViewChannelTable& chain = CameraFilterChain();
    for (int i = 0; i < 2; ++i) {
        TOGGLE_BUTTON* t = chainSwitches[i];
        if (t->isChecked() != (chain.options[i] != 0))
            t->isChecked() ? t->release() : t->press();
    }
    // One row for each chain entry, in the same order; storeFilterMarks matches rows and entries
    // by position alone.
    for (const VIEW_CHANNEL& entry : chain.entries) {
        auto* name = new NAMED_GROUP(FilterKindName(entry.kind));
        LinkObjects(rowNames.get(), name);
        filters->add(name)->selected = entry.flags & 1;
    }
    filterList->refresh();
}

void CAMERA_PANEL::storeFilterMarks()
{
    ViewChannelTable& chain = CameraFilterChain();
    for (int i = 0; i < 2; ++i)
        chain.options[i] = chainSwitches[i]->isChecked() ? 1 : 0;
    std::vector<int> marks;
    for (LIST_NODE* n = filters->first(); n; n = n->next)
        marks.push_back(n->selected ? 1 : 0);
    // If the current chain has another length than the list, the shorter of the two decides how
    // many marks are copied.
    CopyFilterMarks(chain, marks.data(), static_cast<int>(marks.size()));
}

void CAMERA_PANEL::refreshMagnification()
{
    SCENE_PANEL* scene = AsScenePanel(GetCurrentObject());
    // Without a scene the scale counts as 0, which shows as magnification 0.
    magnification->setValue(MagnificationOfScale(scene ? scene->getScale() : 0.0));
}

CAMERA_PANEL* OpenCameraPanel()
{
    const std::vector<OBJECT*> open = PanelsOfType(CAMERA_PANEL_TYPE);
    // An open panel is flashed and returned instead of making a second one.
    if (!open.empty()) {
        auto* panel = static_cast<CAMERA_PANEL*>(open.front());
        FlashPanel(panel);
        return panel;
    }
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, CAMERA_PANEL_TYPE);
    // Half of the width of 224 is taken off, which centres the panel on x: position 500 spans 388
    // to 612.
    auto* panel = new CAMERA_PANEL(x - 112, y - 8);
    RepaintDesktop();
    panel->show(1);
    // The constructor leaves the photo, filter rows and magnification unset; this first refresh
    // fills them.
    panel->refresh();
    return panel;
}

void RegisterCameraPanelKind()
{
    // Registers OpenKind under the panel's type, so opening by kind also goes through
    // OpenCameraPanel and its reuse of an open panel.
    RegisterPanelKind(CAMERA_PANEL_TYPE, "Camera", &OpenKind);
}
