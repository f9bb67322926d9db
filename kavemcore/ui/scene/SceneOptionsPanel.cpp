/*
 * Edits a scene view's picture rectangle, photo capture, colours, pixel lengths and resolution
 * through a panel of fields. fillFromScene copies the view into the fields, and applyToScene
 * compares the two and writes only what differs. A changed field leads to onChange, which either
 * posts an apply or enables the Apply button, so edits stay in the panel until apply runs. The
 * mode items of the system menu skip that path and apply at once. The host is looked up again for
 * each operation, which does nothing once the host is gone.
 */
#include "ui/scene/SceneOptionsPanel.h"

#include "Device/PanelPositions.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>

namespace {

constexpr uint32_t kOptionsViewCacheFlag = 0x80;
constexpr uint32_t kOptionsPhotoColourSet = 0x20;
constexpr int kOptionsStandardResolution = 4;

// A scene that refuses the value counts as having a pixel length of 256, both when the fields are
// filled and when they are compared.
double OptionsPixelLength(SCENE_PANEL* scene, int id)
{
    double v = 256.0;
    if (scene->getValue(id, PROPERTY_DOUBLE, &v) != 0)
        return 256.0;
    return v;
}

// The cast from void* is right only because every registration passes the panel's own this; a
// pointer to a base class would break it.
SCENE_OPTIONS_PANEL* OptionsPanelOf(void* p)
{
    return static_cast<SCENE_OPTIONS_PANEL*>(p);
}

void OptionsFieldChanged(void* p)
{
    OptionsPanelOf(p)->onChange();
}

int OptionsWidgetChanged(void* p)
{
    OptionsPanelOf(p)->onChange();
    return 0;
}

void OptionsResolutionChosen(void* p)
{
    OptionsPanelOf(p)->onResolutionChosen();
}

// The posted apply: the panel through its reference.
void OptionsApplyPosted(void* data)
{
    // The posted call can run after the panel has gone; the reference then yields null and nothing
    // is applied.
    if (OBJECT* o = static_cast<OBJECT_REF*>(data)->get())
        static_cast<SCENE_OPTIONS_PANEL*>(o)->apply();
}

int OptionsApplyClicked(void* p)
{
    PostCallEx(&OptionsApplyPosted, nullptr, new OBJECT_REF(OptionsPanelOf(p)), 1);
    return 0;
}

int OptionsToRegistryClicked(void* p)
{
    OptionsPanelOf(p)->setToRegistry();
    return 0;
}

void OptionsToggleAutoSave(void* p)
{
    OptionsPanelOf(p)->mode ^= SCENE_OPTIONS_AUTO_SAVE;
}

struct OptionsModeItem {
    const char* text;
    int width, height;
};
// The position in this table is the value of the menu item, so 1 sets 768 x 576. The loop in
// fillSystemMenu counts to 4 and must follow the table's length.
const OptionsModeItem kOptionsModes[] = {{"Set mode 640x480", 640, 480},
                           {"Set mode 768x576", 768, 576},
                           {"Set mode 1280x1024", 1280, 1024},
                           {"Set mode 1600x1200", 1600, 1200}};

void OptionsSetModeItem(void* p, int value)
{
    OptionsPanelOf(p)->setMode(kOptionsModes[value].width, kOptionsModes[value].height);
}

void OptionsSwitchMode(void* p)
{
    SCENE_OPTIONS_PANEL* panel = OptionsPanelOf(p);
    panel->setAdministrativeMode(!(panel->mode & SCENE_OPTIONS_ADMINISTRATIVE));
}

void RedrawOptionsSlider(INT_SLIDER* s)
{
    s->textBox->redraw();
}

}  // namespace

SCENE_OPTIONS_PANEL::SCENE_OPTIONS_PANEL(SCENE_HOST_PANEL* host, int x, int y) : host_(host)
{
    setRect(x, y, 256, 256);
    setTitle("Scene options");
    PANEL_WINDOW* w = getWindow();
    struct Label {
        int x, y;
        const char* text;
    };
    const Label labels[] = {{8, 30, "Scene:"}, {126, 30, "x"},   {202, 30, "c:"},    {12, 50, "offset"},
                            {8, 70, "Photo:"}, {126, 70, "x"},   {202, 70, "c:"},    {12, 90, "offset"},
                            {30, 132, "Cash"}, {12, 152, "len X"}, {130, 152, "len Y"}, {26, 174, "Resolution"},
                            {8, 192, "Pen"}};
    for (const Label& l : labels)
        new TEXT_LABEL(w, l.x, l.y, l.text);
    const auto slider = [this](int x, int y, int low, int high) {
        auto* s = new INT_SLIDER(this, x, y, 44, 0);
        s->setStandardHeight();
        s->setRange(low, high);
        s->setCallback(&OptionsFieldChanged, this);
        return s;
    };
    // Both arrays keep the order x, y, width, height, the same order getPictureRect and getCapture
    // fill, which lets the fields be compared by index. Sizes start at 1, while offsets may be
    // negative.
    scene[2] = slider(62, 28, 1, 4096);
    scene[3] = slider(136, 28, 1, 4096);
    scene[0] = slider(62, 48, -4096, 4096);
    scene[1] = slider(136, 48, -4096, 4096);
    photo[2] = slider(62, 68, 1, 4096);
    photo[3] = slider(136, 68, 1, 4096);
    photo[0] = slider(62, 88, -4096, 4096);
    photo[1] = slider(136, 88, -4096, 4096);
    for (int x : {62, 136})
        new INT_SLIDER(this, x, 108, 44, 0);
    const auto swatch = [this, w](int x, int y, int width) {
        auto* s = new COLOR_SWATCH(w, x, y, width, 20);
        s->setCallback(&OptionsFieldChanged, this);
        return s;
    };
    sceneColour = swatch(218, 28, 30);
    photoColour = swatch(218, 68, 30);
    cache = new TOGGLE_BUTTON(w, 0, 12, 132, 16, 16, &OptionsWidgetChanged, &OptionsWidgetChanged, this);
    cache->attach();
    lenX = new NUMBER_EDIT(this, 62, 150, 44);
    lenX->setChangeCallback(&OptionsFieldChanged, this);
    lenY = new NUMBER_EDIT(this, 180, 150, 44);
    lenY->setChangeCallback(&OptionsFieldChanged, this);
    // Has no callbacks, so a press on it never reaches onChange; onResolutionChosen sets its
    // pressed state.
    resolutionTaken = new TOGGLE_BUTTON(w, 0, 8, 174, 16, 16, nullptr, nullptr, this);
    resolutionTaken->attach();
    // Ids are taken from 1 upwards until one has no name or no size. names_ and ids_ grow
    // together, so list position 0 stands for id 1, and later code translates positions through
    // ids_.
    for (int id = 1; const char* name = GetPhotoResolutionName(id); ++id) {
        int size = 0;
        if (!GetPhotoResolutionSize(size, id) || size == 0)
            break;
        names_.push_back(name);
        ids_.push_back(id);
    }
    // The text pointers are collected only after the last name is stored, since growing names_
    // could move the strings and leave earlier pointers dangling. names_ must stay unchanged while
    // these pointers are in use.
    for (const std::string& n : names_)
        nameTexts_.push_back(n.c_str());
    resolution = new LIST_SLIDER(this, 100, 172, 124, 0);
    resolution->setStandardHeight();
    if (!nameTexts_.empty())
        resolution->setItems(nameTexts_.data(), 0, static_cast<int>(nameTexts_.size()) - 1);
    resolution->setCallback(&OptionsResolutionChosen, this);
    penColour = swatch(32, 190, 60);
    toRegistry = MakeCaptionButton(w, 8, 228, 96, 20, "Set to registry", &OptionsToRegistryClicked, this, nullptr);
    applyButton = MakeCaptionButton(w, 184, 228, 64, 20, "Apply", &OptionsApplyClicked, this, nullptr);
    applyButton->enable(false);
}

SCENE_HOST_PANEL* SCENE_OPTIONS_PANEL::host()
{
    return AsSceneHostPanel(host_.get());
}

void SCENE_OPTIONS_PANEL::fillSystemMenu(MENU* menu)
{
    const bool autoSave = mode & SCENE_OPTIONS_AUTO_SAVE;
    menu->addItem(&OptionsToggleAutoSave, this, autoSave ? "Auto save (on)" : "Auto save (off)",
                  autoSave ? MENU_ITEM_EMPHASISED : 0);
    menu->addSeparator();
    const bool admin = mode & SCENE_OPTIONS_ADMINISTRATIVE;
    // The mode items are listed in normal mode too, but disabled; only the administrative bit
    // makes them usable.
    for (int i = 0; i < 4; ++i)
        menu->addValueItem(&OptionsSetModeItem, this, i, kOptionsModes[i].text, admin ? 0 : MENU_ITEM_DISABLED);
    menu->addSeparator();
    menu->addItem(&OptionsSwitchMode, this, admin ? "Switch to normal mode" : "Switch to administrative mode", 0);
    PANEL::fillSystemMenu(menu);
}

void SCENE_OPTIONS_PANEL::fillFromScene()
{
    SCENE_HOST_PANEL* h = host();
    if (!h)
        return;
    SCENE_VIEW_WINDOW* view = h->view();
    const VIEW_TRANSFORM t = view->viewTransform();
    int r[4], c[5];
    t.getPictureRect(&r[0], &r[1], &r[2], &r[3]);
    t.getCapture(&c[0], &c[1], &c[2], &c[3], &c[4]);
    for (int i = 0; i < 4; ++i) {
        scene[i]->setValue(r[i]);
        photo[i]->setValue(c[i]);
    }
    // The pressed bit is written directly into the widget's flags, leaving its other flags as they
    // are.
    cache->flags = (view->flags & kOptionsViewCacheFlag) ? cache->flags | WIDGET_PRESSED : cache->flags & ~WIDGET_PRESSED;
    // Translates the view's id back to a list position; an id that is not in the list leaves the
    // slider where it was.
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == view->resolutionId)
            resolution->setValue(static_cast<int>(i));
    lenX->setValue(OptionsPixelLength(h->scene(), SCENE_VALUE_PIXEL_X));
    lenY->setValue(OptionsPixelLength(h->scene(), SCENE_VALUE_PIXEL_Y));
    sceneColour->setColor(view->background);
    photoColour->setColor(view->noPhotoColor);
    penColour->setColor(view->drawColor);
    // Starting from the view's own scale means that an apply without a newly chosen resolution
    // finds no difference in scale.
    chosenScale = view->pixelScale;
}

void SCENE_OPTIONS_PANEL::applyToScene()
{
    SCENE_HOST_PANEL* h = host();
    if (!h)
        return;
    SCENE_VIEW_WINDOW* view = h->view();
    VIEW_TRANSFORM t = view->viewTransform();
    bool transform = false, changed = false;
    int r[4], c[5];
    t.getPictureRect(&r[0], &r[1], &r[2], &r[3]);
    t.getCapture(&c[0], &c[1], &c[2], &c[3], &c[4]);
    // The whole rectangle is set as soon as one of its four numbers differs, and left alone
    // otherwise.
    bool differs = false;
    for (int i = 0; i < 4; ++i)
        differs |= r[i] != scene[i]->getValue();
    if (differs) {
        t.setPictureRect(scene[0]->getValue(), scene[1]->getValue(), scene[2]->getValue(), scene[3]->getValue());
        transform = true;
    }
    differs = false;
    for (int i = 0; i < 4; ++i)
        differs |= c[i] != photo[i]->getValue();
    if (differs) {
        // The panel has no field for the fifth capture value, so the one just read is passed back
        // unchanged.
        t.setCapture(photo[0]->getValue(), photo[1]->getValue(), photo[2]->getValue(), photo[3]->getValue(), c[4]);
        transform = true;
    }
    // The exclusive or is enough to copy the button's state, as the two are known to differ here.
    // The switch counts as a transform change, so setViewTransform runs even when both rectangles
    // are the same.
    if (cache->isChecked() != ((view->flags & kOptionsViewCacheFlag) != 0)) {
        view->flags ^= kOptionsViewCacheFlag;
        transform = true;
    }
    if (view->background != sceneColour->getColor()) {
        view->background = static_cast<unsigned char>(sceneColour->getColor());
        changed = true;
    }
    if (view->noPhotoColor != photoColour->getColor()) {
        view->noPhotoColor = static_cast<uint8_t>(photoColour->getColor());
        view->flags |= kOptionsPhotoColourSet;
        changed = true;
    }
    if (view->drawColor != penColour->getColor()) {
        view->drawColor = static_cast<uint8_t>(penColour->getColor());
        changed = true;
    }
    const int ids[2] = {SCENE_VALUE_PIXEL_X, SCENE_VALUE_PIXEL_Y};
    NUMBER_EDIT* fields[2] = {lenX, lenY};
    for (int i = 0; i < 2; ++i) {
        double v = fields[i]->getValue();
        // The tolerance keeps tiny rounding differences from being written: 256.0000005 against
        // 256 is skipped, 256.001 is stored.
        if (std::fabs(v - OptionsPixelLength(h->scene(), ids[i])) > 1e-6) {
            h->scene()->setValue(ids[i], PROPERTY_DOUBLE, &v);
            changed = true;
        }
    }
    const int index = resolution->getValue();
    // The range check also covers an empty resolution list. The scale is compared besides the id,
    // because the view can hold the same id with another scale.
    if (index >= 0 && index < static_cast<int>(ids_.size()) &&
        (view->resolutionId != ids_[index] || view->pixelScale != chosenScale)) {
        view->resolutionId = ids_[index];
        view->pixelScale = chosenScale;
        changed = true;
    }
    // The collected transform is handed over once, after the view's other values are set, and one
    // repaint then covers all the changes.
    if (transform)
        view->setViewTransform(t);
    if (transform || changed)
        view->invalidate();
}

// With auto save the apply is posted, so it runs later and not inside the widget's callback; the
// reference guards against the panel closing in between. Otherwise the button is enabled and
// redrawn only on the first change, and further edits wait with it.
void SCENE_OPTIONS_PANEL::onChange()
{
    if (mode & SCENE_OPTIONS_AUTO_SAVE) {
        PostCallEx(&OptionsApplyPosted, nullptr, new OBJECT_REF(this), 1);
    } else if (!applyButton->isEnabled()) {
        applyButton->enable(true);
        applyButton->redraw();
    }
}

void SCENE_OPTIONS_PANEL::apply()
{
    applyToScene();
    if (applyButton->isEnabled()) {
        applyButton->enable(false);
        applyButton->redraw();
    }
}

// Turns a resolution into field values: its size becomes both width and height of the picture and
// the photo, and the photo offset returns to 0. A size of 1024 gives 1024 x 1024 twice. The
// picture offset is kept. Nothing reaches the view until the closing onChange leads to an apply.
void SCENE_OPTIONS_PANEL::onResolutionChosen()
{
    const int index = resolution->getValue();
    if (index < 0 || index >= static_cast<int>(ids_.size()))
        return;
    const int id = ids_[index];
    // Without photo device information only the standard resolution counts
    // as taken.
    const bool taken = id == kOptionsStandardResolution;
    resolutionTaken->flags = taken ? resolutionTaken->flags | WIDGET_PRESSED : resolutionTaken->flags & ~WIDGET_PRESSED;
    resolutionTaken->redraw();
    // The result needs no check here, since the constructor listed only ids with a size other than
    // 0.
    int size = 0;
    GetPhotoResolutionSize(size, id);
    GetPhotoResolutionScale(chosenScale, id);
    scene[2]->setValue(size);
    scene[3]->setValue(size);
    photo[2]->setValue(size);
    photo[3]->setValue(size);
    photo[0]->setValue(0);
    photo[1]->setValue(0);
    for (INT_SLIDER* s : scene)
        RedrawOptionsSlider(s);
    for (INT_SLIDER* s : photo)
        RedrawOptionsSlider(s);
    onChange();
}

// Applies at once, without the Apply button, and takes along every other edit still waiting in the
// fields. Offsets stay as entered.
void SCENE_OPTIONS_PANEL::setMode(int width, int height)
{
    scene[2]->setValue(width);
    photo[2]->setValue(width);
    scene[3]->setValue(height);
    photo[3]->setValue(height);
    applyToScene();
    // Reads the view back so that the fields show what it actually holds after the change.
    fillFromScene();
}

// Governs the resolution, the pixel lengths and the registry button; the other fields stay usable
// in both modes. The slider's bar is a widget of its own and must be switched along with it.
void SCENE_OPTIONS_PANEL::setAdministrativeMode(bool on)
{
    mode = on ? mode | SCENE_OPTIONS_ADMINISTRATIVE : mode & ~SCENE_OPTIONS_ADMINISTRATIVE;
    resolution->setEnabled(on);
    resolution->bar->setEnabled(on);
    lenX->setEnabled(on);
    lenY->setEnabled(on);
    toRegistry->enable(on);
}

// Stores the capture the view holds now, not the numbers in the fields, so edits not yet applied
// are left out. Without an attached notifier nothing is written.
void SCENE_OPTIONS_PANEL::setToRegistry()
{
    SCENE_HOST_PANEL* h = host();
    if (!h)
        return;
    int c[5];
    h->view()->viewTransform().getCapture(&c[0], &c[1], &c[2], &c[3], &c[4]);
    PhotoFrameNotifier notifier(1);
    if (!notifier.attach())
        return;
    notifier.setCaptureSize(c[2], c[3]);
    notifier.setCaptureOffset(c[0], c[1]);
    notifier.setCaptureMode(c[4]);
}

// Keeps one panel per host: an open one is shown again and flashed, with its unsaved edits
// untouched. A new one is filled before it is shown and starts in normal mode.
SCENE_OPTIONS_PANEL* OpenSceneOptions(SCENE_HOST_PANEL* host)
{
    if (OBJECT* open = host->optionsPanel.get()) {
        auto* panel = static_cast<SCENE_OPTIONS_PANEL*>(open);
        panel->show(1);
        FlashPanel(panel);
        return panel;
    }
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    // Half the panel's width of 256 is taken off, so it lies centred on the given x: position
    // (500, 300) puts its corner at (372, 292).
    auto* panel = new SCENE_OPTIONS_PANEL(host, x - 128, y - 8);
    RepaintDesktop();
    panel->fillFromScene();
    panel->show(1);
    panel->setAdministrativeMode(false);
    // Storing the panel here is what lets the next call find it instead of making a second one.
    host->optionsPanel.set(panel);
    return panel;
}
