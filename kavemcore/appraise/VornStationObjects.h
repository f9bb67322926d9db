#pragma once
// The engine objects an outside vorn station works with: the body
// collector the optimisation environment fills with the rough and the
// inclusions, the station model (the cut, its varied parameters and
// ranges, its candidate variants, models built from the station's
// answers) and the holder of the station's objects for one run. None of
// them counts references: AddRef answers 1, Release destroys at once.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "appraise/VornSearchEngine.h"

#include <cstdint>
#include <memory>
#include <vector>

class DIAMOND_PRICE;
class DiamondForm;
class GradeChecker;
class GradingObject;
class IDiamondForm;
class ParameterIdList;
class POLYHEDRON;
class VariantSource;

// Protocol without a count: AddRef 1, Release deletes and answers 0, both
// queries -1.
template <class Face> class UncountedFace : public Face {
public:
    int AddRef() override { return 1; }
    int Release() override
    {
        delete this;
        return 0;
    }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
};

// A mark: a point and two words.
struct BodyMark {
    double x, y, z;
    int32_t first, second;
};

// What the environment fills; operations in slot order. Counts below 1
// append nothing.
class KAVEM_API IBodyFilling : public IAdapterObject {
public:
    virtual void setRough(const POLYHEDRON* rough) = 0;
    virtual void appendBodies(POLYHEDRON* const* bodies, int count) = 0;
    virtual void appendMoreBodies(POLYHEDRON* const* bodies, int count) = 0;
    virtual void appendPoints(const DEVORU* points, int count) = 0;
    virtual void appendMarks(const BodyMark* marks, int count) = 0;
};

// Lives on its caller's stack: its Release (and its reader's) deletes
// nothing.
class KAVEM_API BodyCollector : public IBodyFilling {
public:
    BodyCollector();
    virtual ~BodyCollector();
    int AddRef() override { return 1; }
    int Release() override { return 0; }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
    void setRough(const POLYHEDRON* rough) override { rough_ = rough; }
    void appendBodies(POLYHEDRON* const* bodies, int count) override;
    void appendMoreBodies(POLYHEDRON* const* bodies, int count) override { appendBodies(bodies, count); }
    void appendPoints(const DEVORU* points, int count) override;
    void appendMarks(const BodyMark* marks, int count) override;

    // The reading face (rough, bodies).
    IVornBodySource* reader();
    const std::vector<POLYHEDRON*>& bodyList() const { return bodies_; }
    const std::vector<DEVORU>& points() const { return points_; }
    const std::vector<BodyMark>& marks() const { return marks_; }

private:
    class Reader;
    const POLYHEDRON* rough_ = nullptr;  // not owned
    std::vector<POLYHEDRON*> bodies_;    // not owned
    std::vector<DEVORU> points_;
    std::vector<BodyMark> marks_;
    std::unique_ptr<Reader> reader_;
};

// Keeps the rough and the bodies only; points and marks are dropped.
class KAVEM_API BodyOnlyCollector final : public BodyCollector {
public:
    void appendPoints(const DEVORU*, int) override {}
    void appendMarks(const BodyMark*, int) override {}
};

// The station's answer of a run: operations after the protocol.
class KAVEM_API IVornStationResult : public IAdapterObject {
public:
    // The candidate index and count values, one per varied parameter.
    virtual bool candidate(int* index, double* values, int count) = 0;
    virtual bool placement(CONFORM* out) = 0;
};

class KAVEM_API IVornStationModel : public IAdapterObject {
public:
    virtual int parameterCount() = 0;
    // The read id of entry i; 0 outside the entries.
    virtual int parameterId(int i) = 0;
    // False outside the entries.
    virtual bool parameterRange(double* low, double* high, int i) = 0;
    // No reference added.
    virtual IDiamondForm* view() = 0;
    virtual bool currentValues(double* out) = 0;
    virtual int candidateCount() = 0;
    // False outside the candidates.
    virtual bool candidateValues(double* out, int c) = 0;
    // A new view of candidate c with values (see VornStationModel).
    virtual IDiamondForm* makeView(bool* ok, int c, void* unused, const double* values) = 0;
};

class KAVEM_API VornStationModel final : public UncountedFace<IVornStationModel> {
public:
    // For one station run on a clone of model: the ranges of mask for the
    // target class, the clone at size 6 (flipped when its first side faces
    // down), candidate 0 the clone with its values and one candidate per
    // variant that applies; the grade checker of the two appraisers. Null
    // without a model or when it cannot be cloned.
    static VornStationModel* make(DIAMOND_PRICE* model, int mask, int target, double roughMass,
                                  VariantSource* variants, GradingObject* parameterAppraiser,
                                  GradingObject* intervalAppraiser);

    int parameterCount() override;
    int parameterId(int i) override;
    bool parameterRange(double* low, double* high, int i) override;
    IDiamondForm* view() override;
    bool currentValues(double* out) override;
    int candidateCount() override { return static_cast<int>(candidates_.size()); }
    bool candidateValues(double* out, int c) override;
    // ok true and the view of candidate c's model without values (or
    // without a list); else a clone with the values set, checked (valid,
    // grade checker) and handed to the view; null when refused. Null with
    // ok false for c outside the candidates.
    IDiamondForm* makeView(bool* ok, int c, void* unused, const double* values) override;

    // The station's result as a model and placement: candidate c's model
    // with the values (or, for c outside the candidates, the run's model),
    // scaled by the result's scale, the placement with the base turn and
    // scale 1. False when the result answers false or the model is not
    // valid.
    bool takeResult(DIAMOND_PRICE** out, CONFORM* placement, IVornStationResult* result);

    bool flipped() const { return flipped_; }
    DIAMOND_PRICE* model() const { return model_.get(); }
    // The placement of the model's frame (turn and scale of the clone).
    const CONFORM& base() const { return base_; }
    const GradeChecker* checker() const { return checker_.get(); }

private:
    struct Candidate {
        std::vector<double> values;
        std::unique_ptr<DIAMOND_PRICE> model;
    };
    VornStationModel();
    ~VornStationModel() override;

    std::unique_ptr<ParameterIdList> list_;
    std::vector<double> low_, high_, current_;
    std::unique_ptr<DIAMOND_PRICE> model_;  // size 6
    std::vector<Candidate> candidates_;
    DiamondForm* view_ = nullptr;
    bool flipped_ = false;
    CONFORM base_;
    std::unique_ptr<GradeChecker> checker_;
};

// The station's run object: operations after the protocol.
class KAVEM_API IVornRunObject : public IAdapterObject {
public:
    virtual bool setUp(void* argument) = 0;
    virtual bool run(void* first, void* second, void* third, void* fourth) = 0;
};

// Keeps the station's objects for one run; forwards to the run object.
class KAVEM_API VornRunHolder final : public UncountedFace<IVornRunObject> {
public:
    explicit VornRunHolder(IVornRunObject* run) : run_(run) {}
    // Takes the caller's reference; each is released in the order added
    // when the holder goes. Null is kept out.
    void hold(IAdapterObject* object);
    bool setUp(void* argument) override { return run_ && run_->setUp(argument); }
    bool run(void* first, void* second, void* third, void* fourth) override
    {
        return run_ && run_->run(first, second, third, fourth);
    }

private:
    ~VornRunHolder() override;
    IVornRunObject* run_;  // not owned: held like the others
    std::vector<IAdapterObject*> held_;
};
