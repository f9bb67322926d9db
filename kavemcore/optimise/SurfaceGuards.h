#pragma once
// The surface module's inside, distance and debugger interfaces, the
// engine wrappers that call them under a guard, and the comparator that
// runs two distance implementations side by side. A C++ exception or a
// processor fault inside the module is caught, its guard text printed and
// the call answered as failed; after a fault the outside object is never
// called again (Free included: its state is unknown).

#include "KavemApi.h"
#include "optimise/SurfaceTesters.h"
#include "cutplugins/skeleton/CuttingContract.h"

class POLYHEDRON;

// Outside interfaces, in the module's slot order.
struct ISurfaceInside {
    virtual int GetInterfaceVersion() = 0;
    // Every side of the model a triangle; null: no model.
    virtual void SetModel(const POLYHEDRON* model) = 0;
    virtual void SetBound(double bound) = 0;
    virtual bool Inside(bool* out, const DEVORU* points, int count) = 0;
    virtual bool Outside(bool* out, const DEVORU* points, int count) = 0;
    virtual void Free() = 0;
};

struct ISurfaceDistance {
    virtual int GetInterfaceVersion() = 0;
    virtual void SetModel(const POLYHEDRON* model) = 0;
    virtual bool Distance(double* out, const DEVORU* points, int count) = 0;
    virtual void Free() = 0;
};

// Asked before a difference between two implementations is reported; true:
// report it (the message buffer, 256 characters, may explain it).
struct IOptimizationDebugger {
    virtual int GetInterfaceVersion() = 0;
    virtual bool ErrorDistance(char* message256, bool otherOk, const double* other, int count,
                               ISurfaceDistance* distance, const DEVORU* points, int pointCount) = 0;
    virtual bool ErrorInside(char* message256, bool otherOk, const bool* otherInside, int count,
                             ISurfaceInside* inside, const DEVORU* points, int pointCount) = 0;
    virtual bool ErrorOutside(char* message256, bool otherOk, const bool* otherOutside, int count,
                              ISurfaceInside* inside, const DEVORU* points, int pointCount) = 0;
    virtual void Free() = 0;
};

inline constexpr GUID IID_IOptimizationDebugger = {0x5FEB3BA2, 0x67F0, 0x4890,
                                                   {0x8C, 0xEF, 0x19, 0x84, 0x09, 0x17, 0x79, 0x35}};

// The module's interface of iid from the surface station, or null (no
// station, a refusal, or a failed query). The caller frees it.
KAVEM_API void* QuerySurfaceInterface(const GUID& iid);

// An outside ISurfaceInside as the engine's own. With the triangulate flag
// a model with other sides than triangles is passed as its triangulation
// (owned); when that fails the module gets no model.
class KAVEM_API GuardedSurfaceInside final : public SurfaceInside {
public:
    GuardedSurfaceInside(ISurfaceInside* inside, bool triangulate);

    int version() override { return 1; }
    void SetModel(const POLYHEDRON* model) override;
    void SetBound(double bound) override;
    bool Inside(bool* out, const DEVORU* points, int count) override;
    bool Outside(bool* out, const DEVORU* points, int count) override;
    void Free() override;

    bool faulted() const { return dead_; }

private:
    ~GuardedSurfaceInside() override;

    ISurfaceInside* inside_;
    POLYHEDRON* copy_ = nullptr;
    bool triangulate_;
    bool dead_ = false;
};

// An outside ISurfaceDistance as the engine's own. A model that cannot be
// triangulated frees the outside object at once; the engine's own distance
// serves from then on.
class KAVEM_API GuardedSurfaceDistance final : public SurfaceDistance {
public:
    GuardedSurfaceDistance(ISurfaceDistance* distance, bool triangulate);

    int version() override { return 1; }
    void SetModel(const POLYHEDRON* model) override;
    bool Distance(double* out, const DEVORU* points, int count) override;
    void Free() override;

    ISurfaceDistance* outside() const { return distance_; }
    bool usesOwn() const { return own_ != nullptr; }
    bool faulted() const { return dead_; }

private:
    ~GuardedSurfaceDistance() override;
    void freeOutside();

    ISurfaceDistance* distance_;
    OwnSurfaceDistance* own_ = nullptr;
    POLYHEDRON* copy_ = nullptr;
    bool triangulate_;
    bool dead_ = false;
};

// The module's debugger (or none) under the guard. Each Error operation
// first writes "X" into the message; without a debugger it answers true,
// after a failed call true.
class KAVEM_API GuardedDebugger {
public:
    explicit GuardedDebugger(IOptimizationDebugger* debugger);
    GuardedDebugger(const GuardedDebugger&) = delete;
    GuardedDebugger& operator=(const GuardedDebugger&) = delete;

    // The smaller of 1 and the debugger's; 1 without one.
    int version() const { return version_; }
    bool ErrorDistance(char* message256, bool otherOk, const double* other, int count,
                       ISurfaceDistance* distance, const DEVORU* points, int pointCount);
    bool ErrorInside(char* message256, bool otherOk, const bool* otherInside, int count, ISurfaceInside* inside,
                     const DEVORU* points, int pointCount);
    bool ErrorOutside(char* message256, bool otherOk, const bool* otherOutside, int count,
                      ISurfaceInside* inside, const DEVORU* points, int pointCount);
    void Free();

private:
    ~GuardedDebugger() = default;
    template <class F> bool ask(char* message256, F&& call, const char* text);

    IOptimizationDebugger* debugger_;
    int version_ = 1;
    bool dead_ = false;
};

// Runs a master and a slave distance on the same points and reports where
// they disagree; the caller always gets the master's distances and result.
class KAVEM_API SurfaceDistanceComparator final : public SurfaceDistance {
public:
    // Owns master, slave and debugger (which may be null); rawSlave, the
    // slave's outside object or null, is only handed to the debugger.
    SurfaceDistanceComparator(SurfaceDistance* master, SurfaceDistance* slave, GuardedDebugger* debugger,
                              ISurfaceDistance* rawSlave);

    int version() override { return version_; }
    void SetModel(const POLYHEDRON* model) override;
    bool Distance(double* out, const DEVORU* points, int count) override;
    void Free() override;

    SurfaceDistance* master() const { return master_; }
    SurfaceDistance* slave() const { return slave_; }
    int calls() const { return calls_; }
    int critical() const { return critical_; }

private:
    ~SurfaceDistanceComparator() override;

    SurfaceDistance* master_;
    SurfaceDistance* slave_;
    GuardedDebugger* debugger_;
    ISurfaceDistance* rawSlave_;
    int version_;
    int calls_ = 0;
    int critical_ = 0;
};
