/*
 * Builds a small panel whose toggles write straight into process-wide atomic words. A toggle
 * passes the address of its word, or a bit number, as callback data, so a few static functions
 * serve the whole panel. The words are read once, while the constructor runs, to choose which
 * buttons start pressed. OpenDebugSettingsPanel is the way in and reuses a panel that is already
 * open.
 */
#include "ui/settings/DebugSettingsPanel.h"

#include "mainlib/TerminalOutput.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <atomic>

namespace {

int On(void* word)
{
    static_cast<std::atomic<int>*>(word)->store(1);
    return 1;
}

int Off(void* word)
{
    static_cast<std::atomic<int>*>(word)->store(0);
    return 1;
}

int Request(void*)
{
    DebugRequestWord.store(1);
    return 1;
}

// The argument of a level toggle is its bit number.
int SetBit(void* bit)
{
    // The bit number arrives in the pointer value itself; bit 3 sets mask value 8. The atomic OR
    // keeps changes other threads make to other bits.
    DebugLevelMask.fetch_or(1u << reinterpret_cast<intptr_t>(bit));
    return 1;
}

int ClearBit(void* bit)
{
    DebugLevelMask.fetch_and(~(1u << reinterpret_cast<intptr_t>(bit)));
    return 1;
}

TOGGLE_BUTTON* Toggle(DesktopWindow* w, int x, int y, int width, std::atomic<int>& word, const char* text)
{
    // The button keeps the address of word as callback data, so word has to outlive the button.
    auto* t = new TOGGLE_BUTTON(w, word.load() ? WIDGET_PRESSED : 0, x, y, width, 24, &On, &Off, &word);
    if (text)
        t->setText(text);
    t->attach();
    return t;
}

}  // namespace

DEBUG_SETTINGS_PANEL::DEBUG_SETTINGS_PANEL(int x, int y) : EDIT_PANEL(nullptr, x - 48, y - 8, 96, 232, "LINK")
{
    DesktopWindow* w = getWindow();
    level = new INT_SLIDER(this, 8, 32, 64, 0);
    level->setRange(-1, 100000);
    level->attach();
    output = Toggle(w, 8, 80, 24, DebugOutputSwitch, nullptr);
    output->tipText = "Debug output";
    noBreak = Toggle(w, 32, 80, 24, DebugNoBreakSwitch, nullptr);
    noBreak->tipText = "No break";
    request = new BITMAP_CONTROL(w, 8, 104, 80, 24, &Request, nullptr);
    request->setText("Request");
    request->attach();
    valueTraces = Toggle(w, 8, 128, 80, DebugValueTraceSwitch, "Link");
    general = Toggle(w, 8, 152, 80, DebugGeneralSwitch, "Debug");
    const uint32_t mask = DebugLevelMask.load();
    for (int bit = 0; bit < 6; ++bit) {
        // Two rows of three: bit 4 lands at x = 8 + 24 = 32, y = 176 + 24 = 200.
        auto* t = new TOGGLE_BUTTON(w, (mask >> bit) & 1 ? WIDGET_PRESSED : 0, 8 + 24 * (bit % 3), 176 + 24 * (bit / 3),
                                    24, 24, &SetBit, &ClearBit, reinterpret_cast<void*>(static_cast<intptr_t>(bit)));
        t->attach();
        levelBits[bit] = t;
    }
}

int DEBUG_SETTINGS_PANEL::getType() const
{
    return DEBUG_SETTINGS_PANEL_TYPE;
}

DEBUG_SETTINGS_PANEL* OpenDebugSettingsPanel()
{
    const std::vector<OBJECT*> open = PanelsOfType(DEBUG_SETTINGS_PANEL_TYPE);
    if (!open.empty()) {
        auto* panel = static_cast<DEBUG_SETTINGS_PANEL*>(open.front());
        FlashPanel(panel);
        return panel;
    }
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    auto* panel = new DEBUG_SETTINGS_PANEL(x, y);
    panel->show(1);
    return panel;
}
