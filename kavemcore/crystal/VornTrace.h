#pragma once
// The vorn search's trace sink: told about every growth of the placement,
// every local move, every change and acceptance of the diamond and the
// final result. VornTrace writes one line per call through the engine's
// print routine.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class DIAMOND_PRICE;
class IVornTrace;

// The shared state of one placement search (the members its users read).
struct VornContext {
    BASIS current;   // the placement being improved
    BASIS base;      // the diamond's own placement in the search frame
    BASIS lastMove;  // the last accepted move
    double step = 0;
    double moveUnit = 1;
    double momentum = 0;
    bool lastMoveValid = false;
    IVornTrace* trace = nullptr;  // null: none
};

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
// VornTrace. Written without a lock.
KAVEM_API void SetGrobalVornTrace(IVornTrace* trace);
KAVEM_API IVornTrace* GetGlobalVornTrace();
