#pragma once
// The engine's own pomarel: copies of the model and the diamond, the
// restrictions given, and a PomarelContext built at ApplyParameters that
// answers every Pomarel call by its shooting search. One caller at a time.

#include "KavemApi.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"
#include "optimise/PomarelInterfaces.h"

#include <memory>
#include <vector>

class PomarelContext;

class KAVEM_API CInternalPomarel final : public IPomarel {
public:
    CInternalPomarel();
    CInternalPomarel(const CInternalPomarel&) = delete;
    CInternalPomarel& operator=(const CInternalPomarel&) = delete;

    int GetInterfaceVersion() override { return 1; }
    void SetModel(const POLYHEDRON* phModel) override;
    void Corvane(const POLYHEDRON* phDiamond) override;
    // At most the diamond's vertex count is copied; nothing for nPoint <= 0.
    void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) override;
    void ClearRestrictions() override;
    void AddPointInclusion(const DEVORU* pPoint, int nPoint) override;
    // Sphere, 3-D and plane restrictions are not used by this search.
    void AddSphereInclusion(const DEVORU*, const double*, int) override {}
    void Add3DInclusion(void* const*, int) override {}
    void AddInclusion(IInclusion* const* ppInclusion, int nInclusion) override;
    void AddBound(const PLANE*, int) override {}
    // A new context after SetModel or Corvane; after ModifyDiamondVertex
    // alone, the diamond's planes and caches are refreshed in place.
    void ApplyParameters() override;
    // False (result untouched) before any context was built.
    bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) override;
    void Free() override;

    PomarelContext* context() const { return context_.get(); }
    const POLYHEDRON& diamond() const { return diamond_; }

private:
    ~CInternalPomarel();
    void rebuild();

    std::unique_ptr<PomarelContext> context_;
    bool modelChanged_ = false;
    bool diamondChanged_ = false;
    bool verticesChanged_ = false;
    POLYHEDRON model_;
    POLYHEDRON diamond_;
    std::vector<DEVORU> points_;
    std::vector<IInclusion*> inclusions_;  // not owned
};

KAVEM_API CInternalPomarel* MakeInternalPomarel();
