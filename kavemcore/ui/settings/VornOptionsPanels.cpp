/*
 * Shows the option words as boxes and writes changes back, driven by tables of rows. Each row
 * places its box and brings three functions: checked and enabled judge the words, apply changes
 * them. A press runs Chosen, which applies the row, stores the words and raises the settings
 * event; the panels listen to it and set their boxes again in refresh. Radio behaviour thus comes
 * from the words and not from the boxes: a new choice turns the others off at the next refresh.
 */
#include "ui/settings/VornOptionsPanels.h"

#include "Device/PanelPositions.h"
#include "document/SystemRegistry.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "optimise/OptionWords.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TabBar.h"

#include <cstring>
#include <string>

namespace {

using W = OPTION_WORDS;

constexpr const char* kRadioPicture = "System\\RadioBtn.bmp";

// Bits 1-3 of the pomarel or corvane word; bits 9-11, 13-15 of pomarel;
// bits 5-7 of corvane.
uint32_t Kind(uint32_t word) { return OptionBits(word, 1, 3); }
uint32_t VornKind(const W& w) { return OptionBits(w.pomarel, 9, 3); }
uint32_t VornSlave(const W& w) { return OptionBits(w.pomarel, 13, 3); }
uint32_t CorvaneSlave(const W& w) { return OptionBits(w.corvane, 5, 3); }

bool Always(const W&) { return true; }
// For rows whose box is never enabled; it still shows whether the words hold that choice.
bool Never(const W&) { return false; }
bool SurfaceOn(const W& w) { return w.surface & 1; }
// Each test includes the one above it. Surface 0x11 passes all three; 0x13 passes SurfaceOn alone,
// though bit 0x10 is still set.
bool OwnInsideOn(const W& w) { return (w.surface & 1) && !(w.surface & 2); }
bool CompareOn(const W& w) { return OwnInsideOn(w) && (w.surface & 0x10); }
bool CorvaneOn(const W& w) { return w.corvane & 1; }

void SetBit(uint32_t& word, uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

// The on bit is tested as well, because kind 0 is a real choice: word 1 is on with kind 0, word 0
// is off.
template <uint32_t K>
bool PomarelKind(const W& w) { return (w.pomarel & 1) && Kind(w.pomarel) == K; }
// V holds the on bit and the kind together: 7 is on with kind 3, 0xD on with kind 6. Bits above 3
// stay, so 0x307 with choice 5 becomes 0x305 and keeps its Vorn part.
template <uint32_t V>
void PomarelChoice(W& w, bool) { w.pomarel = (w.pomarel & ~0xFu) | V; }
template <uint32_t K>
bool CorvaneKind(const W& w) { return (w.corvane & 1) && Kind(w.corvane) == K; }
// The mask takes in bit 4, so a choice here also switches off the slave choice: 0x33 with choice 5
// becomes 0x25, where the slave's kind bits remain without their on bit.
template <uint32_t V>
void CorvaneChoice(W& w, bool) { w.corvane = (w.corvane & ~0x1Fu) | V; }
template <uint32_t K>
bool CorvaneSlaveKind(const W& w) { return (w.corvane & 1) && (w.corvane & 0x10) && CorvaneSlave(w) == K; }
template <uint32_t V>
void CorvaneSlaveChoice(W& w, bool) { w.corvane = (w.corvane & ~0xF0u) | V; }
template <uint32_t K>
bool VornKindIs(const W& w) { return (w.pomarel & 0x100) && VornKind(w) == K; }
// Bit 12 is cleared along with bits 8-11, which switches the Vorn slave off: 0x3107 with choice
// 0x300 becomes 0x2307.
template <uint32_t V>
void VornChoice(W& w, bool) { w.pomarel = (w.pomarel & ~0x1F00u) | V; }
// Depends on two words: the slave's on bit in pomarel and the on bit of corvane.
template <uint32_t K>
bool VornSlaveKind(const W& w) { return (w.pomarel & 0x1000) && (w.corvane & 1) && VornSlave(w) == K; }
template <uint32_t V>
void VornSlaveChoice(W& w, bool) { w.pomarel = (w.pomarel & ~0xF000u) | V; }
// Follows the box's new state, for plain check boxes. The choices and SurfaceFixed ignore that
// state, so pressing a radio that is already on leaves its choice in force.
template <uint32_t Bit>
void SurfaceState(W& w, bool state) { SetBit(w.surface, Bit, state); }
template <uint32_t Bit, bool On>
void SurfaceFixed(W& w, bool) { SetBit(w.surface, Bit, On); }
template <uint32_t Bit, bool On>
bool SurfaceIs(const W& w) { return ((w.surface & Bit) != 0) == On; }
// The short panel's choice also turns off Vorn (bit 8) and the whole corvane word: pomarel 0x305
// with choice 7 becomes 0x207.
template <uint32_t V>
void ShortChoice(W& w, bool) { w.pomarel = (w.pomarel & ~0x10Fu) | V; w.corvane = 0; }

// Starts at 1 because 0 is the page of the short panel's rows and stands for any page in control.
enum { POMAREL_PAGE = 1, SURFACE_PAGE, CORVANE_PAGE, VORN_PAGE };

}  // namespace

// The rows that switch a method off clear its on bit alone; the kind stays in the word, but no
// kind row shows as checked. Panels keep pointers to these rows, so the table must not change once
// built.
const std::vector<OPTION_CONTROL>& AdvancedOptionControls()
{
    static const std::vector<OPTION_CONTROL> rows{
        {POMAREL_PAGE, "Internal IPomarel", "_Pomarel", 8, 28, true, PomarelKind<3>, Always, PomarelChoice<7>},
        {POMAREL_PAGE, "Internal IPomarel2", "_Pomarel2", 8, 48, true, PomarelKind<2>, Never, PomarelChoice<5>},
        {POMAREL_PAGE, "IPomarel (Pomarel.dll)", "_Pomarel_dll", 8, 68, true, PomarelKind<1>, Always, PomarelChoice<3>},
        {POMAREL_PAGE, "IPomarel2 (Pomarel.dll)", "_Pomarel2_dll", 8, 88, true, PomarelKind<0>, Always, PomarelChoice<1>},
        {POMAREL_PAGE, "IPomarel (PomarelReserved.dll)", "_Pomarel_3dl", 8, 108, true, PomarelKind<5>, Always,
         PomarelChoice<0xB>},
        {POMAREL_PAGE, "IPomarel2 (PomarelReserved.dll)", "_Pomarel2_3dl", 8, 128, true, PomarelKind<4>, Always,
         PomarelChoice<9>},
        {POMAREL_PAGE, "Internal IPomarel w/o clusterisation", "_PomarelC", 8, 148, true, PomarelKind<6>, Always,
         PomarelChoice<0xD>},
        {POMAREL_PAGE, "Not use any IPomarel", "_OldPomarel", 8, 168, true, [](const W& w) { return !(w.pomarel & 1); },
         Always, [](W& w, bool) { w.pomarel &= ~1u; }},

        {SURFACE_PAGE, "Surface method for check points in model", "_pSurface", 8, 28, false, SurfaceIs<1, true>,
         Always, SurfaceState<1>},
        {SURFACE_PAGE, "CSurfaceInside", "_CInside", 16, 48, true, SurfaceIs<2, false>, SurfaceOn,
         SurfaceFixed<2, false>},
        {SURFACE_PAGE, "W/O cache", "_Cache", 24, 68, false, SurfaceIs<4, true>, OwnInsideOn, SurfaceState<4>},
        {SURFACE_PAGE, "CSurfaceDistance", "_CSurfaceDistance", 24, 88, true, SurfaceIs<8, false>, OwnInsideOn,
         SurfaceFixed<8, false>},
        {SURFACE_PAGE, "ISurfaceDistance (Soventa.dll)", "_ISurfaceDistance", 24, 108, true, SurfaceIs<8, true>,
         OwnInsideOn, SurfaceFixed<8, true>},
        {SURFACE_PAGE, "Compare Distance", "_CompareDistance", 24, 128, false, SurfaceIs<0x10, true>, OwnInsideOn,
         SurfaceState<0x10>},
        {SURFACE_PAGE, "CSurfaceDistance", "_CSurfaceDistanceC", 32, 148, true, SurfaceIs<0x20, false>, CompareOn,
         SurfaceFixed<0x20, false>},
        {SURFACE_PAGE, "ISurfaceDistance (Soventa.dll)", "_ISurfaceDistanceC", 32, 168, true, SurfaceIs<0x20, true>,
         CompareOn, SurfaceFixed<0x20, true>},
        {SURFACE_PAGE, "ISurfaceInside (Soventa.dll)", "_IInside", 16, 188, true, SurfaceIs<2, true>, SurfaceOn,
         SurfaceFixed<2, true>},

        {CORVANE_PAGE, "Old Corvane", "_OldCorvane", 8, 28, true, [](const W& w) { return !(w.corvane & 1); }, Always,
         [](W& w, bool) { w.corvane &= ~1u; }},
        {CORVANE_PAGE, "Internal ICorvane", "_Corvane", 8, 48, true, CorvaneKind<0>, Always, CorvaneChoice<1>},
        {CORVANE_PAGE, "Internal ICorvane", "_D_Corvane", 232, 48, true, CorvaneSlaveKind<0>, CorvaneOn,
         CorvaneSlaveChoice<0x10>},
        {CORVANE_PAGE, "ICorvane (Corvane.dll)", "_Corvane_dll", 8, 68, true, CorvaneKind<1>, Always, CorvaneChoice<3>},
        {CORVANE_PAGE, "ICorvane (Corvane.dll)", "_D_Corvane_dll", 232, 68, true, CorvaneSlaveKind<1>, CorvaneOn,
         CorvaneSlaveChoice<0x30>},
        {CORVANE_PAGE, "Old", "_Corvane_3dl", 8, 88, true, CorvaneKind<2>, Always, CorvaneChoice<5>},
        {CORVANE_PAGE, "Old", "_D_Corvane_3dl", 232, 88, true, CorvaneSlaveKind<2>, CorvaneOn,
         CorvaneSlaveChoice<0x50>},

        {VORN_PAGE, "Old Vorn", "_OldVorn", 8, 28, true, [](const W& w) { return !(w.pomarel & 0x100); }, Always,
         [](W& w, bool) { w.pomarel &= ~0x100u; }},
        {VORN_PAGE, "IVorn on Fixed External", "_Vorn", 8, 48, true, VornKindIs<0>, Always, VornChoice<0x100>},
        {VORN_PAGE, "Internal IVorn", "_D_Vorn", 232, 48, true, VornSlaveKind<0>, Never, VornSlaveChoice<0x1000>},
        {VORN_PAGE, "IVorn (Vorn.dll)", "_Vorn_dll", 8, 68, true, VornKindIs<1>, Always, VornChoice<0x300>},
        {VORN_PAGE, "IVorn (Vorn.dll)", "_D_Vorn_dll", 232, 68, true, VornSlaveKind<1>, Never,
         VornSlaveChoice<0x3000>},
        {VORN_PAGE, "Vorn (Kestrin.dll)", "_Vorn_3dl", 8, 88, true, VornKindIs<2>, Always, VornChoice<0x500>},
        {VORN_PAGE, "Vorn (Kestrin.dll)", "_D_Vorn_3dl", 232, 88, true, VornSlaveKind<2>, Never,
         VornSlaveChoice<0x5000>},
    };
    return rows;
}

// "Previous Implementation" clears bits 0 and 8 and all of corvane: pomarel 0x307 becomes 0x206.
const std::vector<OPTION_CONTROL>& ShortOptionControls()
{
    static const std::vector<OPTION_CONTROL> rows{
        {0, "Previous Implementation", "_OldPomarel", 24, 44, true, [](const W& w) { return !(w.pomarel & 1); },
         Always, [](W& w, bool) { w.corvane = 0; w.pomarel &= ~0x101u; }},
        {0, "Internal IPomarel", "_Pomarel", 24, 66, true, PomarelKind<3>, Always, ShortChoice<7>},
        {0, "IPomarel2 (from Pomarel.dll)", "_Pomarel_dll", 24, 88, true, PomarelKind<0>, Always, ShortChoice<1>},
    };
    return rows;
}

OPTION_WORDS CurrentOptionWords()
{
    // The braces fill the struct by position, so this order has to match its fields.
    return {PomarelOptionWord.load(), SurfaceOptionWord.load(), CorvaneOptionWord.load()};
}

namespace {

// The key is the panel given to AddEventListener. The sender is not looked at, so the panel that
// made the change refreshes too.
void SettingsChanged(void* key, void*)
{
    static_cast<VORN_OPTIONS_PANEL*>(key)->refresh();
}

}  // namespace

VORN_OPTIONS_PANEL::VORN_OPTIONS_PANEL(bool advanced) : advanced_(advanced)
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    if (advanced) {
        setRect(x - 224, y - 8, 448, 256);
        setTitle("Advanced Vorn Options");
        createTabBar(8, 228, 432);
        // The order of the names must match the page enum, which the rows and the selection below
        // use.
        for (const char* name : {"Pomarel", "Surface", "Corvane", "Vorn"})
            addPage(name);
    } else {
        setRect(x - 192, y - 8, 256, 128);
        setTitle("Vorn Options");
    }
    DesktopWindow* w = getWindow();
    for (const OPTION_CONTROL& row : advanced ? AdvancedOptionControls() : ShortOptionControls()) {
        // Kept until the destructor, since the box passes it to Chosen at a press. The row is
        // pointed to, not copied.
        auto* bound = new BOUND{this, &row, nullptr};
        // Chosen serves as both callbacks because it asks the box itself for its state.
        bound->box = new CHECK_BOX(w, row.x, row.y, &Chosen, &Chosen, bound, row.label);
        // The picture gives a radio row its look and no more; the exclusive choice lies in the
        // row's apply.
        if (row.radio)
            bound->box->setPictureFileIndexed(kRadioPicture, 1, 0, 0);
        // The row's page is selected before addControl, so that the box lands on it.
        if (advanced)
            selectPage(row.page);
        // Keys repeat over the pages: the page's number keeps them apart.
        const std::string name = advanced ? std::to_string(row.page) + row.key : std::string(row.key);
        addControl(bound->box, name.c_str());
        bound_.push_back(bound);
    }
    if (advanced) {
        showPage(VORN_PAGE);
        getTabBar()->selectIndex(VORN_PAGE);
    }
    // Added when all boxes exist, as refresh walks them. The call below then shows the words as
    // they stand now.
    AddEventListener(EVENT_SETTINGS_CHANGED, this, &SettingsChanged);
    refresh();
}

VORN_OPTIONS_PANEL::~VORN_OPTIONS_PANEL()
{
    // The listener goes first: an event after the loop would lead refresh to freed rows.
    RemoveEventListener(EVENT_SETTINGS_CHANGED, this);
    for (BOUND* bound : bound_)
        delete bound;
}

// One copy of the words serves all rows. Checked and enabled are set apart, so a disabled box
// still shows its bit.
void VORN_OPTIONS_PANEL::refresh()
{
    const OPTION_WORDS words = CurrentOptionWords();
    for (BOUND* bound : bound_) {
        if (bound->row->checked(words))
            bound->box->press();
        else
            bound->box->release();
        bound->box->enable(bound->row->enabled(words));
    }
}

// Takes the row's key without the page number that the constructor puts before it. With page 0 the
// first row of that key wins.
CHECK_BOX* VORN_OPTIONS_PANEL::control(const char* key, int page) const
{
    if (!key)
        return nullptr;
    for (BOUND* bound : bound_)
        if (std::strcmp(bound->row->key, key) == 0 && (page == 0 || bound->row->page == page))
            return bound->box;
    return nullptr;
}

int VORN_OPTIONS_PANEL::Chosen(void* argument)
{
    auto* bound = static_cast<BOUND*>(argument);
    // Taken fresh at each press, so changes made elsewhere since the last refresh are kept.
    OPTION_WORDS words = CurrentOptionWords();
    bound->row->apply(words, bound->box->isChecked());
    PomarelOptionWord.store(words.pomarel);
    SurfaceOptionWord.store(words.surface);
    CorvaneOptionWord.store(words.corvane);
    // Raised after all three stores, so that listeners see the complete choice. This also
    // refreshes the panel itself.
    RaiseEvent(EVENT_SETTINGS_CHANGED, bound->panel);
    return 0;
}

namespace {

// Makes a new panel at each call; when several are open, the settings event keeps them in step.
VORN_OPTIONS_PANEL* OpenVornPanel(bool advanced)
{
    auto* panel = new VORN_OPTIONS_PANEL(advanced);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

}  // namespace

VORN_OPTIONS_PANEL* OpenAdvancedVornOptionsPanel()
{
    return OpenVornPanel(true);
}

VORN_OPTIONS_PANEL* OpenVornOptionsPanel()
{
    return OpenVornPanel(false);
}
