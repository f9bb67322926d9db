/*
 * Edits chips and the piles that hold them through one panel of named controls. Choosing a pile
 * runs loadProgram, which fills the list from the pile and ends in showChip; choosing a row runs
 * showChip alone. Changing a control runs apply, which writes all values to the selected chip with
 * takeValues and posts a redraw of its pile. Since showChip sets two combos as the user would, it
 * sets off apply as well, so the other controls must match the chip by then. Photo windows are
 * reached through a table of two functions that SetChipPhotoWindows fills in.
 */
#include "ui/defects/ChipPanel.h"

#include "Device/PanelPositions.h"
#include "Photo/ObjectDrag.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Lens.h"
#include "glue_vc/HookTable.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "scan/defects/Chips.h"
#include "ui/figures/ColorPanels.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cstdio>

namespace {

CHIP_PHOTO_WINDOWS gPhotoWindows{};

enum : uint32_t {
    kChipFlagMask = CHIP_MOVE_MAIN | CHIP_MOVE_ALL | CHIP_MOVE_CURRENT,
};

int gChipCounter = 0;
int gPileCounter = 0;

CHIP_PANEL* ChipPanelOf(void* argument)
{
    return static_cast<CHIP_PANEL*>(argument);
}

int ChipAcceptPile(const OBJECT* object)
{
    return IsPile(object);
}

int ChipAcceptFigure(const OBJECT* object)
{
    return IsFigure(object);
}

int ChipAcceptGroupDefect(const OBJECT* object)
{
    return IsGroupDefect(object);
}

void ChipRowChosen(void* panel)
{
    ChipPanelOf(panel)->showChip();
}

void ChipProgramChosen(void* panel, OBJECT*)
{
    ChipPanelOf(panel)->loadProgram();
}

void ChipValueChosen(void* panel, OBJECT*)
{
    ChipPanelOf(panel)->apply();
}

void ChipDefectChosen(void* panel, OBJECT*)
{
    ChipPanelOf(panel)->setDefect();
}

void ChipSwatchChanged(void* panel)
{
    ChipPanelOf(panel)->apply();
}

// Serves as both the on and the off callback of the mode toggles: apply reads all three states
// itself, so it need not know which one changed.
int ChipApplyPressed(void* panel)
{
    ChipPanelOf(panel)->apply();
    return 1;
}

int ChipGetWindowPressed(void* panel)
{
    ChipPanelOf(panel)->useActiveWindow();
    return 1;
}

int ChipPriorPressed(void* panel)
{
    return ChipPanelOf(panel)->priorPoint();
}

int ChipNextPressed(void* panel)
{
    return ChipPanelOf(panel)->nextPoint();
}

int ChipNewPressed(void* panel)
{
    return ChipPanelOf(panel)->newPoint();
}

int ChipRidPressed(void* panel)
{
    return ChipPanelOf(panel)->ridPoint();
}

int ChipAddPressed(void* panel)
{
    ChipPanelOf(panel)->addChip();
    return 1;
}

int StartChipDrag(void* model)
{
    return StartObjectDrag(static_cast<OBJECT*>(model), nullptr, nullptr);
}

// The pile draws as active during the refresh of the batch.
void ChipPileActive(void* data)
{
    if (auto* pile = static_cast<PILE*>(static_cast<OBJECT_REF*>(data)->get()))
        pile->setMode(4);
}

void ChipPileIdle(void* data)
{
    if (auto* pile = static_cast<PILE*>(static_cast<OBJECT_REF*>(data)->get()))
        pile->setMode(0);
}

BITMAP_CONTROL* ChipPanelButton(DesktopWindow* w, int x, int y, int width, int height, const char* text,
                           WIDGET_CALLBACK fn, void* argument)
{
    auto* button = new BITMAP_CONTROL(w, x, y, width, height, fn, argument);
    button->setText(text);
    button->attach();
    return button;
}

struct CHIP_SWATCH_PLACE {
    const char* name;
    int x;
    int colour;
};

// The order is a contract with showChip, which fills its colour array as main, point, line, then
// the three Act colours, and pairs the two by index.
constexpr CHIP_SWATCH_PLACE kChipSwatches[] = {
    {"mainColor", 8, 197},     {"pointColor", 28, 202},     {"lineColor", 48, 202},
    {"mainActColor", 68, 245}, {"pointActColor", 88, 250}, {"lineActColor", 108, 250},
};

struct CHIP_MODE_BUTTON {
    const char* name;
    uint32_t bit;
};

constexpr CHIP_MODE_BUTTON kChipModeButtons[] = {
    {"mainButton", CHIP_MOVE_MAIN},
    {"allButton", CHIP_MOVE_ALL},
    {"heapButton", CHIP_MOVE_CURRENT},
};

}  // namespace

// The names given to the controls here are the keys that swatch, toggle and combo look up later,
// so a rename must be made in both places. The list model is made before the list that shows it
// and before the bag button that drags it.
CHIP_PANEL::CHIP_PANEL()
{
    DesktopWindow* w = getWindow();
    chips = std::make_unique<LIST_MODEL>();
    list = std::make_unique<LIST_CONTROL>(this, 132, 54, 116, 6, nullptr);
    list->setModel(chips.get());
    list->setCallback(&ChipRowChosen, this);

    auto addCombo = [&](const char* name, int x, int y, int width, OBJECT_COMBO::FILTER filter,
                        OBJECT_COMBO::SELECT_CALLBACK callback) {
        auto* c = new OBJECT_COMBO(this, x, y, width);
        c->setHeight(20);
        if (filter)
            c->addFilter(filter);
        c->setSelectCallback(callback, this);
        c->attach();
        addValueField(c, name);
        return c;
    };
    auto addLabel = [&](const char* name, int x, int y, const char* text) {
        auto* label = new TEXT_LABEL(w, x, y, text);
        label->attach();
        addControl(label, name);
    };
    auto addToggle = [&](const char* name, int x, int y, int width, int height, WIDGET_CALLBACK on,
                         WIDGET_CALLBACK off, void* argument) {
        auto* t = new TOGGLE_BUTTON(w, 0, x, y, width, height, on, off, argument);
        t->attach();
        addControl(t, name);
        return t;
    };

    addCombo("chipName", 130, 32, 120, &ChipAcceptPile, &ChipProgramChosen)->setText("Program");
    addLabel("s_surfaceName", 8, 34, "Surface");
    addCombo("surfaceName", 8, 52, 120, &ChipAcceptFigure, &ChipValueChosen);
    addLabel("s_windowName", 8, 74, "Window");
    addControl(ChipPanelButton(w, 68, 73, 60, 18, "Get", &ChipGetWindowPressed, this), "getWindow");
    addCombo("windowName", 8, 92, 120, nullptr, &ChipValueChosen);
    addLabel("s_colorsName", 8, 114, "Colors");
    addToggle("heapButton", 68, 114, 16, 16, &ChipApplyPressed, &ChipApplyPressed, this);
    addLabel("s_heapButton", 86, 114, "Heap");
    for (const CHIP_SWATCH_PLACE& s : kChipSwatches) {
        auto* swatch = new COLOR_SWATCH(w, s.x, 132, 20, 20);
        swatch->setColor(s.colour);
        swatch->setCallback(&ChipSwatchChanged, this);
        addControl(swatch, s.name);
    }
    addToggle("mainButton", 8, 154, 16, 16, &ChipApplyPressed, &ChipApplyPressed, this);
    addLabel("s_mainButton", 26, 154, "Main");
    addToggle("allButton", 68, 154, 16, 16, &ChipApplyPressed, &ChipApplyPressed, this);
    addLabel("s_allButton", 86, 154, "All");
    addControl(ChipPanelButton(w, 8, 172, 60, 20, "Prior", &ChipPriorPressed, this), "priorPoint");
    addControl(ChipPanelButton(w, 68, 172, 60, 20, "Next", &ChipNextPressed, this), "nextPoint");
    addControl(ChipPanelButton(w, 8, 192, 60, 20, "New", &ChipNewPressed, this), "newPoint");
    addControl(ChipPanelButton(w, 68, 192, 60, 20, "Rid", &ChipRidPressed, this), "ridPoint");
    auto* bag = new IMAGE_BUTTON(w, nullptr, 130, 152, 100, 20, &StartChipDrag, nullptr, nullptr, chips.get());
    bag->tipText = "Drag the checked chips";
    bag->attach();
    addControl(bag, "chipBag");
    // Checks every row or none; with Alt or Ctrl held, inverts them.
    addToggle("chipSelect", 232, 152, 16, 20, &PressSelectAll, &PressSelectNone, list.get())->tipText =
        "Check every chip or none";
    addControl(ChipPanelButton(w, 130, 172, 118, 20, "Add", &ChipAddPressed, this), "addChip");
    addCombo("defectName", 176, 193, 72, &ChipAcceptGroupDefect, &ChipDefectChosen);
    addLabel("s_defectName", 130, 194, "Defect");
}

CHIP_PANEL::~CHIP_PANEL()
{
    // The model goes before the list that shows it.
    chips.reset();
    list.reset();
}

// The cast is unchecked: name must belong to a control the constructor registered as a swatch.
// toggle and combo rely on the same rule.
COLOR_SWATCH* CHIP_PANEL::swatch(const char* name) const
{
    return static_cast<COLOR_SWATCH*>(findControl(name));
}

TOGGLE_BUTTON* CHIP_PANEL::toggle(const char* name) const
{
    return static_cast<TOGGLE_BUTTON*>(findControl(name));
}

OBJECT_COMBO* CHIP_PANEL::combo(const char* name) const
{
    return static_cast<OBJECT_COMBO*>(findValueField(name));
}

CHIP* CHIP_PANEL::selectedChip()
{
    LIST_NODE* node = chips->firstSelected();
    OBJECT* object = node ? node->getObject() : nullptr;
    return IsChip(object) ? static_cast<CHIP*>(object) : nullptr;
}

PILE* CHIP_PANEL::program()
{
    OBJECT* object = combo("chipName")->getObject();
    return IsPile(object) ? static_cast<PILE*>(object) : nullptr;
}

// Changes the chip without asking for a redraw, so addChip can use it on a chip that has no pile
// yet. In the colour arrays index 0 is the plain swatch and index 1 its Act partner.
void CHIP_PANEL::takeValues(CHIP* chip)
{
    chip->window.set(combo("windowName")->getObject());
    chip->surface.set(combo("surfaceName")->getObject());
    chip->mainColour[0] = static_cast<uint8_t>(swatch("mainColor")->getColor());
    chip->mainColour[1] = static_cast<uint8_t>(swatch("mainActColor")->getColor());
    chip->lineColour[0] = static_cast<uint8_t>(swatch("lineColor")->getColor());
    chip->lineColour[1] = static_cast<uint8_t>(swatch("lineActColor")->getColor());
    chip->pointColour[0] = static_cast<uint8_t>(swatch("pointColor")->getColor());
    chip->pointColour[1] = static_cast<uint8_t>(swatch("pointActColor")->getColor());
    // Starts from the chip's flags with the three mode bits off. If all three were set and just
    // the main toggle is pressed, CHIP_MOVE_MAIN remains, along with the bits outside the mask.
    uint32_t flags = chip->chipFlags & ~kChipFlagMask;
    for (const CHIP_MODE_BUTTON& b : kChipModeButtons)
        if (toggle(b.name)->getState() & 1)
            flags |= b.bit;
    chip->chipFlags = flags;
}

// The two calls belong together: ChipPileActive puts the pile in mode 4 and ChipPileIdle puts it
// back in mode 0, so without the second the pile would go on drawing as active.
void CHIP_PANEL::redrawPile(CHIP* chip)
{
    PostCall(&ChipPileActive, &ChipPileIdle, new OBJECT_REF(chip->pile));
}

void CHIP_PANEL::apply()
{
    CHIP* chip = selectedChip();
    if (!chip)
        return;
    takeValues(chip);
    redrawPile(chip);
}

void CHIP_PANEL::showChip()
{
    if (CHIP* chip = selectedChip()) {
        const int colours[6] = {chip->mainColour[0],  chip->pointColour[0], chip->lineColour[0],
                                chip->mainColour[1],  chip->pointColour[1], chip->lineColour[1]};
        // Swatches and toggles are set before the combos, because choosing in a combo runs apply,
        // which reads all of them back into the chip. In another order the chip would take the
        // colours of the chip shown before.
        for (int i = 0; i < 6; ++i) {
            COLOR_SWATCH* s = swatch(kChipSwatches[i].name);
            s->setColor(colours[i]);
            s->redraw();
        }
        for (const CHIP_MODE_BUTTON& b : kChipModeButtons) {
            TOGGLE_BUTTON* t = toggle(b.name);
            t->setState((chip->chipFlags & b.bit) ? 1 : 0);
            t->redraw();
        }
        // Each choice applies the panel to the chip: both are read first so
        // that the first choice cannot overwrite the second.
        OBJECT* window = chip->window.get();
        OBJECT* surface = chip->surface.get();
        combo("windowName")->selectByUser(window);
        combo("surfaceName")->selectByUser(surface);
    }
    // Stores the list's marks in the pile. loadProgram leaves out empty entries, so the node waits
    // while i passes an entry that does not match. With pile entries A, empty, B and rows A, B, i
    // = 1 is skipped and B is matched at i = 2.
    if (PILE* pile = program()) {
        LIST_NODE* node = chips->first();
        for (int i = 0; i < pile->chips.count() && node; ++i) {
            if (node->getObject() != pile->chips.object(i))
                continue;
            // Bit 0 is the mark and the other bits of the entry's value are kept: 6 with a
            // selected row becomes 7.
            pile->chips.setValue(i, (pile->chips.value(i) & ~1u) | (node->selected & 1));
            node = node->next;
        }
    }
}

// Rebuilds the list from the pile; with no pile chosen it ends up empty. Rows keep the pile's
// order, which showChip needs to match them again.
void CHIP_PANEL::loadProgram()
{
    chips->clear();
    if (PILE* pile = program()) {
        for (int i = 0; i < pile->chips.count(); ++i)
            if (OBJECT* chip = pile->chips.object(i))
                chips->add(chip)->selected = static_cast<int>(pile->chips.value(i));
        combo("defectName")->selectByUser(pile->defect.get());
    }
    list->refresh();
    showChip();
}

void CHIP_PANEL::setDefect()
{
    if (PILE* pile = program())
        pile->defect.set(combo("defectName")->getObject());
}

void CHIP_PANEL::useActiveWindow()
{
    combo("windowName")->selectByUser(FindActivePhotoPanel());
    apply();
}

int CHIP_PANEL::priorPoint()
{
    CHIP* chip = selectedChip();
    if (!chip || chip->pointCount() < 1)
        return 0;
    // Steps back and wraps: of 4 points, 2 goes to 1 and 0 goes to 3. A negative index also lands
    // on the last point.
    chip->current = chip->current <= 0 ? chip->pointCount() - 1 : chip->current - 1;
    redrawPile(chip);
    return 1;
}

int CHIP_PANEL::nextPoint()
{
    CHIP* chip = selectedChip();
    if (!chip || chip->pointCount() < 1)
        return 0;
    chip->current = chip->current + 1 < chip->pointCount() ? chip->current + 1 : 0;
    redrawPile(chip);
    return 1;
}

// Puts a point midway between the current point and the one before it. For the outline that
// addChip makes, with current at 0, the neighbours are point 3 (0, 0.1) and point 0 (0.1, 0), so
// (0.05, 0.05) goes in at index 0.
int CHIP_PANEL::newPoint()
{
    CHIP* chip = selectedChip();
    if (!chip)
        return 0;
    const int n = chip->pointCount();
    if (n == 0) {
        chip->insertPoint(chip->main, 0);
    } else {
        // Wrapped into range: the panel never leaves the index outside.
        const int current = ((chip->current % n) + n) % n;
        const CHIP_POINT& a = *chip->point((current + n - 1) % n);
        const CHIP_POINT& b = *chip->point(current);
        chip->insertPoint({(a.x + b.x) / 2, (a.y + b.y) / 2}, chip->current);
    }
    redrawPile(chip);
    return 1;
}

int CHIP_PANEL::ridPoint()
{
    CHIP* chip = selectedChip();
    if (!chip || chip->pointCount() < 1)
        return 0;
    chip->removePoint(chip->current);
    // Moves back to the point before the removed one: of 4 points, removing index 3 leaves 2, the
    // last of the three that remain. Index 0 stays 0.
    if (chip->current > 0)
        --chip->current;
    redrawPile(chip);
    return 1;
}

void CHIP_PANEL::addChip()
{
    auto* chip = new CHIP;
    for (const CHIP_POINT& p : {CHIP_POINT{0.1, 0}, CHIP_POINT{0, -0.1}, CHIP_POINT{-0.1, 0}, CHIP_POINT{0, 0.1}})
        chip->appendPoint(p);
    takeValues(chip);
    char name[40];
    std::snprintf(name, sizeof name, "Chip %i", ++gChipCounter);
    chip->setName(name);
    PILE* pile = program();
    // Tests the combo itself and not program(), since a null from program() can also mean that an
    // object of another kind is chosen; that case must not create a pile.
    if (!combo("chipName")->getObject()) {
        pile = new PILE;
        std::snprintf(name, sizeof name, "Pile %i", ++gPileCounter);
        pile->setName(name);
        // Set before the pile is chosen: the choice runs loadProgram, which sets the defect combo
        // from the pile and would otherwise lose the user's defect.
        pile->defect.set(combo("defectName")->getObject());
        combo("chipName")->selectByUser(pile);
        LinkObjects(&GlobalObjectAnchor, pile);
        NotifyColorPanels(pile);
    }
    if (!pile) {
        // The chosen program is no pile: the chip has no place to go.
        delete chip;
        return;
    }
    pile->addChip(chip);
    if (OBJECT* window = FindActivePhotoPanel()) {
        // The active window overrides the one takeValues read from the combo. show is called
        // without a test, so whoever installs findActive must install show too.
        chip->window.set(window);
        gPhotoWindows.show(window, pile);
    }
    loadProgram();
}

OBJECT* FindActivePhotoPanel()
{
    return gPhotoWindows.findActive ? gPhotoWindows.findActive() : nullptr;
}

void SetChipPhotoWindows(const CHIP_PHOTO_WINDOWS& windows)
{
    gPhotoWindows = windows;
}

// Reports whether findActive is installed at the moment of asking, not at start-up.
const HookEntry kHookChipPhotoWindows("ChipPhotoWindows", [] { return gPhotoWindows.findActive != nullptr; });

CHIP_PANEL* OpenChipProgramPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new CHIP_PANEL;
    panel->setRect(x - 128, y - 8, 256, 256);
    panel->setTitle("Defect");
    // The new panel has no chip in its list yet, so the apply that this choice runs returns at
    // once.
    if (OBJECT* model = FindNamedObject("Model2"))
        static_cast<OBJECT_COMBO*>(panel->findValueField("surfaceName"))->selectByUser(model);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
