#pragma once
// The VORN CUBES panel: the cube-subdivision search over the research
// function sin^2(a pi x) exp(-b x^2) on an interval, with the plain or the
// Dravik selection weight.

#include "Geometry/VornCubes.h"
#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

class BITMAP_CONTROL;
class CHECK_BOX;
class NUMBER_EDIT;

// y = sin^2(a x pi) exp(-b x^2) at the point's first coordinate.
class KAVEM_API RESEARCH_FUNCTION : public VornCubes::Objective {
public:
    RESEARCH_FUNCTION(double a, double b) : a(a), b(b) {}
    void compute(VornCubes::Evaluation& evaluation) override;
    double at(double x) const;

    double a;
    double b;
};

KAVEM_API RESEARCH_FUNCTION* MakeResearchFunction(double a, double b);

// The fields in record order.
enum VornCubesField : int {
    VORN_INTERVAL_LOW,
    VORN_INTERVAL_HIGH,
    VORN_MAX_STEP,
    VORN_MIN_SIZE,
    VORN_FIRST_DIVISION,
    VORN_LATER_DIVISION,
    VORN_SELECT,
    VORN_LOW_LEVEL,
    VORN_A,
    VORN_B,
    VORN_PAR_K,
    VORN_PAR_P,
    VORN_FIELD_COUNT,
};

// The parameters of one search, as Run reads them from the fields.
struct VORN_CUBES_RUN {
    double low, high;  // low <= high
    int maxStep, firstDivision, laterDivision, select;
    double minSize, lowLevel, a, b, parK, parP;
    bool dravik;
};

// Runs the search; "error" when it throws, then "end". Answers the rounds
// run (0 after an error).
KAVEM_API int RunVornCubesSearch(const VORN_CUBES_RUN& run);
// The same over another function.
KAVEM_API int RunVornCubesSearch(const VORN_CUBES_RUN& run, VornCubes::Objective& function);

class KAVEM_API VORN_CUBES_PANEL : public NAMED_PANEL {
public:
    VORN_CUBES_PANEL();
    ~VORN_CUBES_PANEL() override;

    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;

    // The fields' search, the interval put in order.
    VORN_CUBES_RUN parameters() const;
    void run();

    NUMBER_EDIT* fields[VORN_FIELD_COUNT];
    CHECK_BOX* dravik;
    BITMAP_CONTROL* runButton;
};

// A new panel, not shown.
KAVEM_API VORN_CUBES_PANEL* MakeVornCubesPanel();
// The same, then the desktop repainted and the panel shown; 1.
KAVEM_API int OpenVornCubesPanel(void* data = nullptr);
// Start-up: the panel's row of `sad init` and its kind "VornCubes panel".
KAVEM_API void InstallVornCubesPanel();
