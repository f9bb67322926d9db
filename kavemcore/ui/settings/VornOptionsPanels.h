#pragma once
// The two panels that set the optimiser option words: "Advanced Vorn
// Options" (pages Pomarel, Surface, Corvane, Vorn) and the short "Vorn
// Options". Each control shows and changes bits of the words; after a
// change the panel raises EVENT_SETTINGS_CHANGED with itself as argument,
// and every open option panel reloads its controls from the words.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <vector>

class CHECK_BOX;

// The three words as one value, for the controls' rules.
struct OPTION_WORDS {
    uint32_t pomarel;
    uint32_t surface;
    uint32_t corvane;
};

// One control of the panels: where it sits, when it is checked and
// enabled, and what choosing it (new state: checked or not) does.
struct OPTION_CONTROL {
    int page;  // 1..4 on the advanced panel, 0 on the short one
    const char* label;
    const char* key;
    int x, y;
    bool radio;
    bool (*checked)(const OPTION_WORDS& w);
    bool (*enabled)(const OPTION_WORDS& w);
    void (*apply)(OPTION_WORDS& w, bool state);
};

class KAVEM_API VORN_OPTIONS_PANEL : public NAMED_PANEL {
public:
    // advanced: the four-page panel, else the short one. Placed, loaded
    // and listening; shown by the openers below.
    explicit VORN_OPTIONS_PANEL(bool advanced);
    ~VORN_OPTIONS_PANEL() override;

    // Every control reloaded from the words and redrawn.
    void refresh();
    // The control registered under key on this panel (keys repeat across
    // pages of the advanced panel: page picks among them; 0 any).
    CHECK_BOX* control(const char* key, int page = 0) const;
    bool isAdvanced() const { return advanced_; }

private:
    struct BOUND {
        VORN_OPTIONS_PANEL* panel;
        const OPTION_CONTROL* row;
        CHECK_BOX* box;
    };
    static int Chosen(void* bound);

    bool advanced_;
    std::vector<BOUND*> bound_;
};

// The words now.
KAVEM_API OPTION_WORDS CurrentOptionWords();
// The controls' table of each panel, in the order they are made.
KAVEM_API const std::vector<OPTION_CONTROL>& AdvancedOptionControls();
KAVEM_API const std::vector<OPTION_CONTROL>& ShortOptionControls();

// The Tools ("Inner") menu items "Advanced Vorn Options..." and "Vorn
// Options...": a new panel, shown.
KAVEM_API VORN_OPTIONS_PANEL* OpenAdvancedVornOptionsPanel();
KAVEM_API VORN_OPTIONS_PANEL* OpenVornOptionsPanel();
