#pragma once
// The "TRUE VIEW" panel: builds the camera's photo transformation from a
// calibration grid photo shown in the current view, shows the lattice steps
// and the deviations before and after the correction and puts the source,
// centre-cell and corrected contours into the view.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class CHECK_BOX;
class NUMBER_EDIT;
class OBJECT_COMBO;
class OBJECT_REF;
class PhotoTransformRef;

enum : int {
    TRUE_VIEW_PANEL_TYPE = 1109
};

class KAVEM_API TRUE_VIEW_PANEL : public EDIT_PANEL {
public:
    // 180 x 284 at (650, 150).
    TRUE_VIEW_PANEL();
    // Runs clear() first.
    ~TRUE_VIEW_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;
    // The panel's record and one 32-bit word, 0 (skipped on reading).
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;

    // "Execute": the build over the current view's photo.
    void run();
    // "Delete": the transformation and the three contours go.
    void clear();

    PhotoTransformRef* transform() const { return transform_; }
    OBJECT* sourceContour() const;
    OBJECT* centreContour() const;
    OBJECT* correctedContour() const;

    OBJECT_COMBO* lines[4];
    CHECK_BOX* methodBox;
    CHECK_BOX* handBox;
    NUMBER_EDIT* centreX;
    NUMBER_EDIT* centreY;
    NUMBER_EDIT* kxEdit;
    NUMBER_EDIT* kyEdit;
    BITMAP_CONTROL* executeButton;
    BITMAP_CONTROL* deleteButton;
    BITMAP_CONTROL* testButton;

private:
    void setLines(const char* const texts[4]);

    PhotoTransformRef* transform_ = nullptr;
    OBJECT_REF* contours_[3];  // source, centre cell, corrected
};

// A new panel, shown; the desktop repainted.
KAVEM_API TRUE_VIEW_PANEL* MakeTrueViewPanel();
// Registers the panel's object type.
KAVEM_API void RegisterTrueViewPanelType();
