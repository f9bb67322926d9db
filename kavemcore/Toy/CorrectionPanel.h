#pragma once
// The "Correction" panel: a polyhedron figure, seven numbers and a test
// chosen by name; "Run ->" hands the figure and the numbers to the test as
// a "CorrectPnlType" block. Two picture buttons scale the figure by the
// factor (double 6) or its inverse about its centroid. The tests are
// components of a process-wide registry, so the test list is data.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BASIS;
class BITMAP_CONTROL;
class FIGURE_ENTRY;
class NUMBER_EDIT;
class OBJECT;
class OBJECT_COMBO;
class TEXT_LABEL;
class TREE_NODE;
struct DEVORU;

// A test: 1 when it found its "CorrectPnlType" block and ran, else 0.
using CORRECTION_TEST = int (*)(TREE_NODE* params);

// The registry: its components in registration order, the ten built-in
// tests first ("simpModel" ... "triangulate").
KAVEM_API OBJECT* CorrectionTests();
// Adds a test (name and function not copied: both live to the exit); the
// panels opened afterwards list it last.
KAVEM_API void AddCorrectionTest(const char* name, CORRECTION_TEST test);

class KAVEM_API CORRECTION_PANEL : public EDIT_PANEL {
public:
    CORRECTION_PANEL();
    ~CORRECTION_PANEL() override;

    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Base record, tag, figure history, doubles 0..5, and double 6 only
    // when the tag's fourth character is '3'.
    void read(STREAM& stream) override;
    void awake() override;

    // "Run ->": the chosen test on the chosen figure; false when there is
    // no figure or no test.
    bool run();
    // The picture buttons: scaling by k or 1 / k (k = double 6); false
    // without a figure or for k = 0.
    bool enlarge();
    bool reduce();

    OBJECT_COMBO* figure;
    TEXT_LABEL* labels[4];
    NUMBER_EDIT* values[7];
    BITMAP_CONTROL* runButton;
    OBJECT_COMBO* test;
    BITMAP_CONTROL* enlargeButton;
    BITMAP_CONTROL* reduceButton;
};

// The placement followed by the scaling by f about the image w = s R c + T
// of c: rotation R (normalised), shift f T + (1 - f) w, scale s f, bit 0
// of the flags set.
KAVEM_API BASIS ScaledAboutPoint(const BASIS& placement, const DEVORU& c, double f);
// The figure's placement scaled by f about its polyhedron's centroid, the
// figure queued for a state update; false without a polyhedron or for
// f = 0.
KAVEM_API bool ScaleFigureAboutCentroid(FIGURE_ENTRY* figure, double f);

// A new panel, not shown (workbench kind 1107).
KAVEM_API CORRECTION_PANEL* MakeCorrectionPanel();
// A new panel, the desktop repainted, shown; answers 1.
KAVEM_API int OpenCorrectionPanel(void* data = nullptr);
// Start-up: the panel's row of `sad init` ("CorrectPanel") and its kind
// "CorPoly panel".
KAVEM_API void InstallCorrectionPanel();
