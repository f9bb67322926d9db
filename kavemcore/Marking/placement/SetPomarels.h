#pragma once
// Pomarels fed from an outside set: the set learns the model and the
// restrictions (RegisterRequestObjects prepares it), and the engine's own
// pomarel is set up with the handles and points the set describes. The
// factory is the optimisation set of pomarel kinds 1, 3 and 5.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/RefCounted.h"
#include "optimise/GuardedPomarel.h"
#include "Marking/placement/SourceObjectBridge.h"

#include <vector>

// Makes the inner pomarels (the engine's own unless a caller says else).
using InnerPomarelMaker = IPomarel* (*)();

// Counted from 1; the last Release gives up the set under the bridge's
// critical section. Pomarels it made hold a reference on it.
class KAVEM_API SetPomarelFactory final : public InterlockedCounted<IOptimizationSet> {
public:
    // Takes a reference on set.
    SetPomarelFactory(OptimizationManager* bridge, IPlacementSpace* set, const POLYHEDRON* modelHandle,
                      bool boundHandles, InnerPomarelMaker maker);

    IPomarel2* CreatePomarel2() override { return makePomarel(); }
    IPomarel3* CreatePomarel3() override { return makeBoundPomarel(); }
    IPomarel2* makePomarel();
    IPomarel3* makeBoundPomarel();

    // A new inner pomarel with the model, the points and the handles (and
    // plane as its bound when given), parameters applied.
    IPomarel* makeInner(const PLANE* plane) const;

    const POLYHEDRON* modelHandle;
    bool boundHandles;
    std::vector<DEVORU> points;
    std::vector<IInclusion*> handles;  // the set's

private:
    ~SetPomarelFactory() override;
    OptimizationManager* bridge_;
    IPlacementSpace* set_;
    InnerPomarelMaker maker_;
};

// The set prepared for model and the restrictions (set is replaced when a
// new one was needed), then a factory over the model's handle (bound or
// plain by boundHandles) and the described restrictions. Null without a
// set, without model data or without a handle. listener (may be null) gets
// the plain model body and every restriction's lists.
KAVEM_API SetPomarelFactory* MakeSetPomarelFactory(OptimizationManager* bridge, IGeometryListener* listener, int kind,
                                                   OBJECT* model, OBJECT* const* restrictions, int n,
                                                   IPlacementSpace*& set, bool boundHandles,
                                                   InnerPomarelMaker maker = nullptr);
