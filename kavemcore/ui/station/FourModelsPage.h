#pragma once
// The holder-plane page that takes up to four scanned models from the
// Figures panel (scanned with the holder at 0, 90, 180 and 270 degrees)
// and finds the slope, the distance or both of the holder plane from them
// into the holder-plane page's plane record.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/station/SettingsForm.h"

class PLACED_POLYHEDRON;
class WIZARD_TEXT_LOOKUP;

// The object a model field chose, kept as a reference (null once the
// object is gone).
class KAVEM_API FIGURE_REF_VALUE : public OBJECT_VALUE {
public:
    virtual ~FIGURE_REF_VALUE() = default;
    void set(OBJECT* object) override { ref.set(object); }
    OBJECT* get() override { return ref.get(); }

    OBJECT_REF ref;
};

enum : int { FOUR_MODELS = 4 };

class KAVEM_API FOUR_MODELS_PAGE : public SETTINGS_FORM_STEP {
public:
    // The plane record is not owned; texts null: the wizard's text table.
    explicit FOUR_MODELS_PAGE(PLANE_RESULT_RECORD* plane, const WIZARD_TEXT_LOOKUP* texts = nullptr);

    // Back and Cancel; Next too with "Find slope" and two figures, or
    // without it and either without "Find distanse" or with one figure.
    int buttonFlags() override;
    // The found marks cleared, the plane found as the boxes ask, then the
    // next page (a refusing validator keeps the page).
    WIZARD_STEP* runStep() override;

    FORM_ITEM* addCheckEntry(const char* label, INT_VALUE* value, int initial);
    FORM_ITEM* addObjectEntry(const char* label, OBJECT_VALUE* value, int (*filter)(const OBJECT* object));
    // The placed geometry of each chosen figure, null for an empty or
    // non-figure field.
    void chosenModels(const PLACED_POLYHEDRON* models[FOUR_MODELS]);
    // How many of the four fields hold figures.
    int figureCount();

    PLANE_RESULT_RECORD* plane;
    FIGURE_REF_VALUE models[FOUR_MODELS];
    INT_HOLDER findSlope{1};
    INT_HOLDER findDistance{1};
};
