#include "Marking/placement/SetPomarels.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/InternalPomarel.h"

#include <cmath>
#include <mutex>

namespace set_pomarels {

IPomarel* MakeEnginePomarel()
{
    return MakeInternalPomarel();
}

bool SamePlane(const PLANE& a, const PLANE& b)
{
    return abs(a.normal - b.normal) <= 1e-8 && std::fabs(a.d - b.d) <= 1e-8;
}

// One inner pomarel as IPomarel2: Corvane and ModifyDiamondVertex apply the
// parameters after them.
class SetPomarel final : public IPomarel2 {
public:
    SetPomarel(SetPomarelFactory* factory, IPomarel* inner) : factory_(factory), inner_(inner) {}
    void Free() override { delete this; }
    int GetInterfaceVersion() override { return 1; }
    void Corvane(const POLYHEDRON* phDiamond) override
    {
        inner_->Corvane(phDiamond);
        inner_->ApplyParameters();
    }
    void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) override
    {
        inner_->ModifyDiamondVertex(pPoint, nPoint);
        inner_->ApplyParameters();
    }
    bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) override
    {
        return inner_->Pomarel(dblResult, cfConform, dblBound);
    }

private:
    ~SetPomarel()
    {
        inner_->Free();
        factory_->Release();
    }
    SetPomarelFactory* factory_;
    IPomarel* inner_;
};

// Two inner pomarels: the first answers Pomarel, the second BoundPomarel,
// rebuilt with the plane as its bound whenever the plane changes.
class SetBoundPomarel final : public IPomarel3 {
public:
    explicit SetBoundPomarel(SetPomarelFactory* factory)
        : factory_(factory), first_(factory->makeInner(nullptr)), second_(factory->makeInner(nullptr))
    {
    }
    void Free() override { delete this; }
    void Corvane(const POLYHEDRON* phDiamond) override
    {
        for (IPomarel* inner : {first_, second_}) {
            inner->Corvane(phDiamond);
            inner->ApplyParameters();
        }
        if (phDiamond)
            phDiamond->copyTo(diamond_);
    }
    void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) override
    {
        for (IPomarel* inner : {first_, second_}) {
            inner->ModifyDiamondVertex(pPoint, nPoint);
            inner->ApplyParameters();
        }
    }
    bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) override
    {
        return first_->Pomarel(dblResult, cfConform, dblBound);
    }
    bool BoundPomarel(double* dblResult, const CONFORM* cfConform, const PLANE* aPlane, double dblBound) override
    {
        if (!aPlane)
            return false;
        if (!boundSet_ || !SamePlane(*aPlane, plane_)) {
            plane_ = *aPlane;
            boundSet_ = true;
            second_->Free();
            second_ = factory_->makeInner(&plane_);
            second_->Corvane(&diamond_);
            second_->ApplyParameters();
        }
        return second_->Pomarel(dblResult, cfConform, dblBound);
    }

private:
    ~SetBoundPomarel()
    {
        first_->Free();
        second_->Free();
        factory_->Release();
    }
    SetPomarelFactory* factory_;
    IPomarel* first_;
    IPomarel* second_;
    bool boundSet_ = false;
    PLANE plane_{};
    POLYHEDRON diamond_;
};

}  // namespace set_pomarels

SetPomarelFactory::SetPomarelFactory(OptimizationManager* bridge, IPlacementSpace* set, const POLYHEDRON* modelHandle_,
                                     bool boundHandles_, InnerPomarelMaker maker)
    : modelHandle(modelHandle_), boundHandles(boundHandles_), bridge_(bridge), set_(set),
      maker_(maker ? maker : &set_pomarels::MakeEnginePomarel)
{
    set_->retain();
}

SetPomarelFactory::~SetPomarelFactory()
{
    if (bridge_) {
        std::lock_guard<std::recursive_mutex> lock(bridge_->criticalSection);
        set_->release();
    } else {
        set_->release();
    }
}

IPomarel* SetPomarelFactory::makeInner(const PLANE* plane) const
{
    IPomarel* inner = maker_();
    inner->ClearRestrictions();
    inner->SetModel(modelHandle);
    if (!points.empty())
        inner->AddPointInclusion(points.data(), static_cast<int>(points.size()));
    if (!handles.empty())
        inner->AddInclusion(handles.data(), static_cast<int>(handles.size()));
    if (plane)
        inner->AddBound(plane, 1);
    inner->ApplyParameters();
    return inner;
}

// The pomarels hold a reference on the factory: its handles and set must
// outlive them.
IPomarel2* SetPomarelFactory::makePomarel()
{
    AddRef();
    return new set_pomarels::SetPomarel(this, makeInner(nullptr));
}

IPomarel3* SetPomarelFactory::makeBoundPomarel()
{
    AddRef();
    return new set_pomarels::SetBoundPomarel(this);
}

SetPomarelFactory* MakeSetPomarelFactory(OptimizationManager* bridge, IGeometryListener* listener, int kind,
                                         OBJECT* model, OBJECT* const* restrictions, int n, IPlacementSpace*& set,
                                         bool boundHandles, InnerPomarelMaker maker)
{
    if (!set)
        return nullptr;
    RegisterRequestObjects(set, model, restrictions, n);
    IPlacementItem* modelItem = set->GetModel(model);
    if (!modelItem)
        return nullptr;
    void* handle = nullptr;
    if (!(boundHandles ? modelItem->GetSecondForm(&handle) : modelItem->GetForm(&handle)))
        handle = nullptr;
    void* plain = nullptr;
    if (listener && modelItem->GetForm(&plain) && plain)
        listener->ModelBody(static_cast<const POLYHEDRON*>(plain));
    if (!handle)
        return nullptr;
    auto* factory =
        new SetPomarelFactory(bridge, set, static_cast<const POLYHEDRON*>(handle), boundHandles, maker);
    const uint8_t variant = boundHandles ? 1 : 0;
    for (const PomarelRestriction& entry : CollectPomarelRestrictions(set, listener, kind, restrictions, n, variant)) {
        if (entry.tree)
            factory->handles.push_back(entry.tree);
        else
            factory->points.insert(factory->points.end(), entry.points, entry.points + entry.nPoints);
    }
    return factory;
}
