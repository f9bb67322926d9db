/*
 * Binds a set of controls to one light, chosen in a combo, in both directions. load() copies the
 * light's fields into the controls, and a change to a number, slider or toggle runs apply(), which
 * writes the whole set back rather than the one changed value. After a change the light is
 * computed first, then its state pulse is posted and the scenes listing it are redrawn. The figure
 * combo has its own path, which changes only the figure before the same three steps.
 */
#include "ui/scene/LightPanel.h"

#include "Device/PanelPositions.h"
#include "document/Figures.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "ui/painters/ContourPainters.h"
#include "ui/scene/WindowControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>

namespace {

constexpr int kLightPanelSide = 256;
constexpr double kMinThreshold = 0.001;

struct ToggleColours {
    int r, g, b;
    int pressed;
};
// One row for each toggle but the last, whose colours follow the light's own wavelength.
constexpr ToggleColours kToggleColours[LIGHT_WAVELENGTHS - 1] = {
    {128, 0, 0, 228},   {128, 85, 0, 244}, {128, 128, 0, 254}, {0, 128, 0, 210},
    {0, 128, 128, 219}, {0, 0, 128, 201},  {85, 0, 128, 237},
};
const char* const kDispersionNames[] = {"Handle", "Diamond"};

// The callbacks get the panel as a plain pointer, so it has to be handed over as a LIGHT_PANEL
// pointer for this cast to be valid.
void LightApplyPanel(void* panel)
{
    static_cast<LIGHT_PANEL*>(panel)->apply();
}

// Gives apply() the int result a toggle callback needs; each toggle gets it for both of its
// callbacks.
int LightApplyFromToggle(void* panel)
{
    LightApplyPanel(panel);
    return 0;
}

void LightChosenPanel(void* panel, OBJECT* object)
{
    static_cast<LIGHT_PANEL*>(panel)->setLight(object);
}

void LightFigureChosen(void* panel, OBJECT* object)
{
    static_cast<LIGHT_PANEL*>(panel)->figureChosen(object);
}

NUMBER_EDIT* LightMakeNumber(LIGHT_PANEL* panel, int x, int y, int width)
{
    auto* edit = new NUMBER_EDIT(panel, x, y, width);
    edit->setHeight(20);
    edit->setChangeCallback(&LightApplyPanel, panel);
    edit->attach();
    return edit;
}

INT_SLIDER* LightSetup(INT_SLIDER* slider, LIGHT_PANEL* panel, int low, int high)
{
    slider->setStandardHeight();
    slider->setRange(low, high);
    slider->setCallback(&LightApplyPanel, panel);
    slider->attach();
    return slider;
}

// Runs later than the change that posted it, so the light is fetched from the reference and
// checked again instead of being assumed to exist.
void LightPulseOn(void* ref)
{
    OBJECT* light = static_cast<OBJECT_REF*>(ref)->get();
    if (IsFineLight(light))
        static_cast<FINE_LIGHT*>(light)->setState(LIGHT_STATE_PULSE);
}

void LightPulseOff(void* ref)
{
    OBJECT* light = static_cast<OBJECT_REF*>(ref)->get();
    if (IsFineLight(light))
        static_cast<FINE_LIGHT*>(light)->setState(0);
}

}  // namespace

// The calls are posted with a heap reference instead of the bare light pointer, since they run
// after this function has returned.
void PulseLightState(FINE_LIGHT* light)
{
    if (light)
        PostCall(&LightPulseOn, &LightPulseOff, new OBJECT_REF(light));
}

// Every scene window whose control lists the light draws its new rays.
void RedrawScenesOfLight(FINE_LIGHT* light)
{
    for (WINDOW_CONTROL* control : OpenWindowControls())
        if (control->hasRow(light))
            if (SCENE_WINDOW* window = control->getSceneWindow())
                window->redrawScene();
}

LIGHT_PANEL::LIGHT_PANEL()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, LIGHT_PANEL_TYPE);
    // The stored x is the middle of the panel and y lies 8 below its top: a position of 500, 300
    // puts the corner at 372, 292.
    setRect(x - kLightPanelSide / 2, y - 8, kLightPanelSide, kLightPanelSide);
    setTitle("Light");
    DesktopWindow* w = getWindow();
    lights = new OBJECT_COMBO(this, 8, 32, 96);
    lights->setHeight(20);
    lights->addFilter(&IsFineLight);
    lights->setSelectCallback(&LightChosenPanel, this);
    lights->attach();
    figures = new OBJECT_COMBO(this, 8, 52, 96);
    figures->setHeight(20);
    figures->addFilter(&IsFigure);
    figures->setSelectCallback(&LightFigureChosen, this);
    figures->attach();
    size = LightMakeNumber(this, 8, 72, 96);
    step = LightMakeNumber(this, 8, 92, 96);
    for (int k = 0; k < LIGHT_WAVELENGTHS; ++k) {
        // Toggle k sits 20 lower than the one before and stands for bit k of the light's colour
        // mask.
        toggles[k] = new TOGGLE_BUTTON(w, 0, 108, 32 + 20 * k, 40, 20, &LightApplyFromToggle, &LightApplyFromToggle, this);
        if (k < LIGHT_WAVELENGTHS - 1) {
            const ToggleColours& c = kToggleColours[k];
            toggles[k]->setColors(NearestPaletteIndex(c.r, c.g, c.b), c.pressed);
        }
    }
    index1 = LightMakeNumber(this, 152, 32, 96);
    index2 = LightMakeNumber(this, 152, 152, 96);
    wavelength = LightSetup(new INT_SLIDER(this, 8, 172, 80, 0), this, 1, 100000);
    auto* kinds = new LIST_SLIDER(this, 8, 192, 80, 0);
    kinds->setItems(kDispersionNames, 0, 1);
    kinds->setEnabled(false);  // the text is read-only; the bar still steps
    // LightSetup() returns the slider it was given, so casting back to LIST_SLIDER is valid. The
    // range 0 to 1 matches the two names.
    dispersion = static_cast<LIST_SLIDER*>(LightSetup(kinds, this, 0, 1));
    new TEXT_LABEL(w, 8, 214, "Reflect");
    generations = LightSetup(new INT_SLIDER(this, 60, 212, 28, 0), this, 0, 200);
    new TEXT_LABEL(w, 8, 234, "Inten");
    threshold = LightMakeNumber(this, 60, 232, 44);
    // Needs the last toggle and the light combo, so it comes after both are built.
    colourFreeToggle();
}

// The window belongs to the base panel, which is destroyed after this body, so its position can
// still be read.
LIGHT_PANEL::~LIGHT_PANEL()
{
    SavePanelPosition(getWindow(), LIGHT_PANEL_TYPE);
}

int LIGHT_PANEL::getType() const
{
    return LIGHT_PANEL_TYPE;
}

const char* LIGHT_PANEL::getTypeName() const
{
    return "LIGHT_PANEL";
}

FINE_LIGHT* LIGHT_PANEL::light()
{
    OBJECT* object = lights->getObject();
    return IsFineLight(object) ? static_cast<FINE_LIGHT*>(object) : nullptr;
}

void LIGHT_PANEL::setLight(OBJECT* object)
{
    // An object the combo already holds is not selected again, but its values are still loaded
    // below.
    if (IsFineLight(object) && object != lights->getObject())
        lights->select(object, false, false);
    load();
}

void LIGHT_PANEL::colourFreeToggle()
{
    const FINE_LIGHT* shown = light();
    // Without a light the last toggle falls back to the colours of 6.87e-7. The two colours differ
    // only in the second argument, 0.1 for the first and 1.0 for the pressed one.
    const double free = shown ? shown->wavelength : 6.87e-7;
    toggles[LIGHT_WAVELENGTHS - 1]->setColors(WavelengthColour(free, 0.1), WavelengthColour(free, 1.0));
}

void LIGHT_PANEL::load()
{
    FINE_LIGHT* shown = light();
    // Without a light only the figure combo is emptied; the other controls keep their values.
    if (!shown) {
        figures->setObject(nullptr);
        figures->updateText();
        return;
    }
    size->setValue(shown->size);
    dispersion->setValue(shown->dispersionKind);
    index1->setValue(shown->index1);
    index2->setValue(shown->index2);
    step->setValue(shown->step);
    // The slider counts whole billionths, so a fraction is cut off: 5.507e-7 shows as 550.
    wavelength->setValue(static_cast<int>(std::trunc(shown->wavelength * 999999999.9999999)));
    for (int k = 0; k < LIGHT_WAVELENGTHS; ++k)
        toggles[k]->setState((shown->colourMask >> k) & 1u);
    colourFreeToggle();
    generations->setValue(shown->generations);
    threshold->setValue(shown->threshold);
    // Redrawn after both the states and the last toggle's colours are set, so one pass shows both.
    for (TOGGLE_BUTTON* toggle : toggles)
        toggle->redraw();
    figures->setObject(shown->figure.get());
    figures->updateText();
}

void LIGHT_PANEL::apply()
{
    FINE_LIGHT* shown = light();
    if (!shown)
        return;
    // Toggles 0 and 2 checked give the mask 1 + 4 = 5; none checked gives 0.
    uint32_t mask = 0;
    for (int k = 0; k < LIGHT_WAVELENGTHS; ++k)
        if (toggles[k]->isChecked())
            mask |= 1u << k;
    shown->colourMask = mask;
    shown->size = size->getValue();
    shown->dispersionKind = dispersion->getValue();
    shown->index1 = index1->getValue();
    shown->index2 = index2->getValue();
    // The reverse of the step in load(): 550 on the slider becomes 5.5e-7.
    shown->wavelength = wavelength->getValue() * 1e-9;
    shown->step = step->getValue();
    double limit = threshold->getValue();
    // Written as a negated comparison so that a NaN is caught along with values that are too
    // small. An entry of 0.0005 becomes 0.001, and the edit is set to show the value really used.
    if (!(limit >= kMinThreshold)) {
        limit = kMinThreshold;
        threshold->setValue(limit);
    }
    shown->threshold = limit;
    shown->generations = generations->getValue();
    // Reads the wavelength from the light, so it must follow the assignment above.
    colourFreeToggle();
    toggles[LIGHT_WAVELENGTHS - 1]->redraw();
    shown->compute();
    PulseLightState(shown);
    RedrawScenesOfLight(shown);
}

void LIGHT_PANEL::figureChosen(OBJECT* figure)
{
    FINE_LIGHT* shown = light();
    if (!shown)
        return;
    // Null or an object that is no figure clears the reference, and the light is computed without
    // one.
    shown->figure.set(IsFigure(figure) ? figure : nullptr);
    shown->compute();
    PulseLightState(shown);
    RedrawScenesOfLight(shown);
}

LIGHT_PANEL* OpenLightPanel(OBJECT* object)
{
    if (!IsFineLight(object))
        return nullptr;
    auto* panel = new LIGHT_PANEL;
    panel->setLight(object);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
