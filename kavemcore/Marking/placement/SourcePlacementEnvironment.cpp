// The placement environment and the body source of the engine's source
// object data, over the pomarel holders it makes for the request.
//
// This file belongs to the Marking area.

#include "optimise/AdapterObjects.h"
#include "Marking/placement/GradeClassPlacement.h"
#include "optimise/PlacementEnvironment.h"
#include "Marking/placement/SourceObjectBridge.h"
#include "appraise/VornSearchEngine.h"
#include "document/DiamondPrice.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// A tester that ends its inclusion source when freed.
class SourceTester final : public PlacementTester {
public:
    SourceTester(IInclusionSource* source, PlacementTester* inner) : source_(source), inner_(inner) {}
    void free() override
    {
        source_->release();
        delete this;
    }
    void setModel(DIAMOND_PRICE* model) override { inner_->setModel(model); }
    void setPoints(const DEVORU* vertices, uint16_t count) override { inner_->setPoints(vertices, count); }
    bool largestScale(double* factor, const CONFORM& placement, double floor) override
    {
        return inner_->largestScale(factor, placement, floor);
    }

private:
    ~SourceTester() = default;
    IInclusionSource* source_;
    PlacementTester* inner_;  // the source's
};

// A tester that also keeps the growing diamond on the inner side of the
// bounding plane (distance 0 or below): its factor is the smaller of the
// inner tester's and the plane's.
class SourceBoundTester final : public IBoundTester {
public:
    explicit SourceBoundTester(PlacementTester* inner) : inner_(inner) {}
    void free() override
    {
        inner_->free();
        delete this;
    }
    void setModel(DIAMOND_PRICE* model) override
    {
        inner_->setModel(model);
        points_.clear();
        if (model && model->vertices)
            points_.assign(model->vertices, model->vertices + model->vertexCount);
    }
    void setPoints(const DEVORU* vertices, uint16_t count) override
    {
        inner_->setPoints(vertices, count);
        points_.clear();
        if (vertices)
            points_.assign(vertices, vertices + count);
    }
    bool largestScale(double* factor, const CONFORM& placement, const PLANE& bound, double floor) override
    {
        double k = 0;
        if (!inner_->largestScale(&k, placement, floor))
            return false;
        // A vertex grows from the placement's centre: at factor k it lies at
        // centre + k (placed vertex - centre).
        const double centre = bound.distance(placement.shift);
        if (centre > 0)
            return false;
        for (const DEVORU& v : points_) {
            const double rise = bound.distance(placement(v)) - centre;
            if (rise > 0)
                k = std::min(k, -centre / rise);
        }
        if (!(k - floor > 1e-14))
            return false;
        if (factor)
            *factor = k;
        return true;
    }

private:
    ~SourceBoundTester() = default;
    PlacementTester* inner_;  // freed by free() with this tester
    std::vector<DEVORU> points_;
};

class SourcePlacementEnvironment final : public IPlacementEnvironment {
public:
    SourcePlacementEnvironment(ISourceObjectData* data, int kind, OBJECT* rough, OBJECT* const* restrictions, int n)
        : data_(data), kind_(kind), rough_(rough), restrictions_(restrictions, restrictions + (n > 0 ? n : 0))
    {
        data_->AddRef();
    }
    void release() override { delete this; }
    PlacementTester* makeTester() override
    {
        IInclusionSource* source = MakePomarelInclusionSource(data_, nullptr, kind_, rough_, restrictions_.data(),
                                                              static_cast<int>(restrictions_.size()));
        PlacementTester* inner = nullptr;
        if (!source || !source->tester(&inner) || !inner) {
            if (source)
                source->release();
            return nullptr;
        }
        auto* tester = new (std::nothrow) SourceTester(source, inner);
        if (!tester)
            source->release();
        return tester;
    }
    IBoundTester* makeBoundTester() override
    {
        PlacementTester* inner = makeTester();
        if (!inner)
            return nullptr;
        auto* tester = new (std::nothrow) SourceBoundTester(inner);
        if (!tester)
            inner->free();
        return tester;
    }

private:
    ~SourcePlacementEnvironment() { data_->Release(); }
    ISourceObjectData* data_;
    int kind_;
    OBJECT* rough_;
    std::vector<OBJECT*> restrictions_;
};

// Keeps the inclusion source that filled a collector.
class SourceBodyAnswer final : public CountedFace<IAdapterObject> {
public:
    explicit SourceBodyAnswer(IInclusionSource* source) : source_(source) {}
    ~SourceBodyAnswer() override { source_->release(); }

private:
    IInclusionSource* source_;
};

}  // namespace

IPlacementEnvironment* SourceObjectData::MakePlacementEnvironment(int, int second, OBJECT* rough,
                                                                  OBJECT* const* restrictions, int n)
{
    if (!rough)
        return nullptr;
    return new (std::nothrow) SourcePlacementEnvironment(this, second, rough, restrictions, n);
}

IAdapterObject* SourceObjectData::MakeBodySource(IBodyFilling* collector, int kind, OBJECT* rough,
                                                 OBJECT* const* restrictions, int n, int)
{
    IInclusionSource* source = MakePomarelInclusionSource(this, collector, kind, rough, restrictions, n);
    if (!source)
        return nullptr;
    auto* answer = new (std::nothrow) SourceBodyAnswer(source);
    if (!answer)
        source->release();
    return answer;
}
