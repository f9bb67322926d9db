#pragma once
// "OPTIMIZATION": the workbench panel of the optimiser tests. The user
// picks a crystal, one or two diamonds, a defect bag, switches and
// numbers and a test from the "Method" list; "Run" packs them into one
// SadOptiPanelData1Type record and calls the test with it. Stored with
// projects (type 1101) under the tag "Opt2".
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <memory>
#include <vector>

class BITMAP_CONTROL;
class NUMBER_EDIT;
class OBJECT_COMBO;
class TEXT_LABEL;
class TOGGLE_BUTTON;
class TREE_NODE;

enum : int { OPTI_PANEL_TYPE = 1101 };

// The switches in the record's order (ints 0 to 8) and the stored word's
// bit order.
enum OptiPanelSwitch : int {
    OPTI_A = 0,
    OPTI_B,
    OPTI_H,
    OPTI_DP,
    OPTI_RT,
    OPTI_CIR,
    OPTI_SURFACE,
    OPTI_REV,
    OPTI_DOB,
    OPTI_SWITCH_COUNT,
};

class KAVEM_API OPTI_PANEL : public NAMED_PANEL {
public:
    // At (650, 150), 180 x 290, page 1 shown, linked to the panel list.
    OPTI_PANEL();
    ~OPTI_PANEL() override;

    int getType() const override { return OPTI_PANEL_TYPE; }
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;
    void awake() override;

    // A new record of the panel's state (the caller deletes it).
    TREE_NODE* makeRecord() const;
    // The chosen test with the record; nothing for the empty entry.
    void run();
    // The name of the chosen test, "" for none.
    const char* methodName() const;
    // Chooses the test of that name, else the empty entry.
    void chooseMethod(const char* name);

    OBJECT_COMBO* diamond;
    OBJECT_COMBO* diamond2;
    OBJECT_COMBO* crystal;
    OBJECT_COMBO* defect;
    OBJECT_COMBO* method;
    OBJECT_COMBO* version;
    NUMBER_EDIT* angle;
    NUMBER_EDIT* bufsize;
    NUMBER_EDIT* bound;
    NUMBER_EDIT* epsilon;
    NUMBER_EDIT* planeValue;
    TOGGLE_BUTTON* switches[OPTI_SWITCH_COUNT];
    BITMAP_CONTROL* runButton;

    // "Rt" and "Cir": the toggle switched greys the other one.
    struct Exclusion {
        OPTI_PANEL* panel;
        int other;
    };

private:
    Exclusion exclusions_[2];
    std::vector<std::unique_ptr<TEXT_LABEL>> labels_;
};

// The component list's creator: a new panel, the desktop repainted, the
// panel shown; 1.
KAVEM_API int OpenOptiPanel(void* data);
// The type registry's factory: a new panel, not shown.
KAVEM_API OBJECT* NewOptiPanel();
// Start-up: the "init" row of type 1101 and the "Opti panel" kind.
KAVEM_API void InstallOptiPanel();
