#pragma once
// The vorn search's trace sink: told about every growth of the placement,
// every local move, every change and acceptance of the diamond and the
// final result. VornTrace writes one line per call through the engine's
// print routine.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class DIAMOND_PRICE;
class IVornTrace;

// The largest factor by which the placement's scale can grow: not above
// lowerBound + 1e-14 means no growth beyond the bound, 0 or less an
// invalid placement.
typedef double (*VORN_FIT)(void* fitContext, const BASIS& placement, double lowerBound);

// The shared state of one placement search. Its operations are in
// crystal/VornMoves.cpp.
struct KAVEM_API VornContext {
    BASIS current;   // the placement being improved
    BASIS base;      // the diamond's own placement in the search frame
    BASIS lastMove;  // the last accepted move
    double step = 0;
    double moveUnit = 1;
    double momentum = 0;
    bool lastMoveValid = false;
    IVornTrace* trace = nullptr;  // null: none
    VORN_FIT fitCallback = nullptr;
    void* fitContext = nullptr;
    int* directionCodes = nullptr;  // ended by 0; null: none

    // The trial move of a direction code in frame's local frame: shifts of
    // StepMove * step * moveUnit, turns of pi * step, scale 1; move's
    // flags are left as they are.
    static void makeMove(BASIS& move, const BASIS& frame, int code, double step, double moveUnit);
    // The placement current composed with (base + move); see tryMove.
    BASIS trialPlacement(const BASIS& move) const;
    // Evaluates the trial placement; true when the diamond can grow there
    // by more than VORN_GAIN. k is the fit's answer.
    bool tryMove(const BASIS& move, double& k);
    // Grows the placed diamond as far as the fit allows and folds the
    // growth into current; false (nothing changed) when it is invalid.
    bool grow();
    // Makes current the placement whose composition with base is placed
    // (the scale, spin and shift of placed; flags or-ed with 1).
    void setPlaced(const BASIS& placed);
    // step *= factor (a growing step above maxStep is cut to it when clamp
    // is set); lastMove is scaled with the step and reset when the old step
    // was above 1000.
    void scaleStep(double factor, bool clamp, double maxStep);
};

// Growth a trial move must beat.
constexpr double VORN_GAIN = 1.000033333;

class KAVEM_API IVornTrace {
public:
    // One growth of the placement: the search's lower bound, whether the
    // placement could grow, and the growth factor found.
    virtual void status(const BASIS* placement, double bound, bool ok, double factor) = 0;
    // The local search moved the placement.
    virtual void localPosition(const VornContext* context) = 0;
    virtual void changeDiamond(DIAMOND_PRICE* diamond) = 0;
    virtual void applyDiamond(const BASIS* placement, DIAMOND_PRICE* diamond, double weight) = 0;
    virtual void finalResult(const BASIS* placement, DIAMOND_PRICE* diamond, double weight) = 0;

protected:
    ~IVornTrace() = default;
};

class KAVEM_API VornTrace final : public IVornTrace {
public:
    // Times are measured from start (microseconds of the engine clock).
    explicit VornTrace(double start = 0) : start_(start) {}
    void status(const BASIS* placement, double bound, bool ok, double factor) override;
    void localPosition(const VornContext* context) override;
    void changeDiamond(DIAMOND_PRICE* diamond) override;
    void applyDiamond(const BASIS* placement, DIAMOND_PRICE* diamond, double weight) override;
    void finalResult(const BASIS* placement, DIAMOND_PRICE* diamond, double weight) override;

private:
    double start_;
};

// The process-wide sink (null clears it); initially the engine's own
// VornTrace. An atomic pointer: safe while searches read it.
KAVEM_API void SetGrobalVornTrace(IVornTrace* trace);
KAVEM_API IVornTrace* GetGlobalVornTrace();
