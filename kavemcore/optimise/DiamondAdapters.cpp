/*
 * Wraps engine diamonds in reference-counted adapters and prepares models for the optimisers. A
 * DiamondObject owns its model and a DiamondForm that supplies the polyhedron and volume; a
 * DiamondResult adds a placement and a value to such an object. Interface getters and queries here
 * hand out pointers without adding a reference, so a caller must keep the owner alive while using
 * them.
 */
#include "optimise/DiamondAdapters.h"

#include "document/DiamondPrice.h"
#include "mainlib/Workspace.h"

#include <cmath>

SPIN HalfTurnAboutX()
{
    // A rotation by angle a about x has w = cos(a/2) and x = sin(a/2); for 180 degrees that is 0
    // and 1.
    SPIN q;
    q.w = 0;
    q.x = 1;
    q.y = 0;
    q.z = 0;
    return q;
}

CONFORM NormaliseForOptimiser(DIAMOND_PRICE& model, bool& mirrored)
{
    CONFORM placement;
    const double size = model.size();
    // A size near 0 would make the factor blow up, and one near 6 needs no change. A model of size
    // 3 is doubled and the placement records scale 2.
    if (std::fabs(size) > 1e-8 && std::fabs(size - 6) > 1e-8) {
        model.scale(6 / size);
        placement.scale = 6 / size;
    }
    mirrored = model.sideCount > 0 && model.sides[0].plane.normal.z < 0;
    if (mirrored)
        placement.spin = HalfTurnAboutX();
    return placement;
}

namespace {

// The cut's optimisation information (query 19), 1 when not answered.
intptr_t OptimisationInformation(DIAMOND_PRICE& model)
{
    intptr_t word = 0;
    return model.query(&word, 19) == 0 ? word : 1;
}

}  // namespace

DiamondForm::DiamondForm(DIAMOND_PRICE* model, bool mirror, bool handOver)
{
    if (!model)
        return;
    // Information and volume are taken before anything else, because a mirrored hand-over deletes
    // the model below.
    information_ = OptimisationInformation(*model);
    const double density = GetDiamondDensity();
    // A mass of 2 at density 4 gives 2 / 4 * 200 = 100. A density near 0 cannot divide, so the
    // model's own volume is used.
    volume_ = std::fabs(density) > 1e-8 ? model->mass() / density * 200 : model->volume();
    if (mirror) {
        auto* turned = new POLYHEDRON;
        model->copyTo(*turned);
        // Negating two coordinates is a rotation, not a reflection, so the sides keep their
        // orientation. The side planes still describe the old vertices until they are recomputed.
        for (int i = 0; i < turned->vertexCount; ++i) {
            turned->vertices[i].y = -turned->vertices[i].y;
            turned->vertices[i].z = -turned->vertices[i].z;
        }
        turned->computeSidePlanes();
        polyhedron_ = turned;
        owned_ = true;
        if (handOver)
            delete model;
    } else {
        polyhedron_ = model;
        owned_ = handOver;
    }
}

DiamondForm::~DiamondForm()
{
    if (owned_)
        delete polyhedron_;
}

bool DiamondForm::polyhedron(POLYHEDRON** out, intptr_t* information)
{
    if (!polyhedron_)
        return false;
    if (out)
        *out = polyhedron_;
    if (information)
        *information = information_;
    return true;
}

bool DiamondForm::volume(double* out)
{
    if (out)
        *out = volume_;
    return true;
}

DiamondObject::DiamondObject(DIAMOND_PRICE* model, bool mirror)
    : model_(model), form_(new DiamondForm(model, mirror, false)), mirror_(mirror)
{
}

DiamondObject::~DiamondObject()
{
    // The form goes first, since without mirroring it borrows the model as its polyhedron.
    form_->Release();
    delete model_;
}

int DiamondObject::Query(const GUID& id, void** out)
{
    if (id != IID_DiamondModel || !out || !model_)
        return -1;
    *out = model_;
    return 0;
}

bool DiamondObject::values(double* out, const int32_t* ids, int n)
{
    // Values are written as they are read, so after a false answer the entries before the refused
    // id are already filled.
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (!ids || !value(&v, ids[i]))
            return false;
        if (out)
            out[i] = v;
    }
    return true;
}

bool DiamondObject::value(double* out, int32_t id)
{
    double v = 0;
    // Here 0 means refused, the opposite of the model's query, where 0 means answered.
    if (!model_ || model_->getValue(id, &v) == 0)
        return false;
    if (out)
        *out = v;
    return true;
}

DiamondObject* MakeDiamondObject(DIAMOND_PRICE* model, bool mirror)
{
    return model ? new DiamondObject(model, mirror) : nullptr;
}

DIAMOND_PRICE* DiamondModelOf(IAdapterObject* object)
{
    void* model = nullptr;
    if (!object || object->Query(IID_DiamondModel, &model) != 0)
        return nullptr;
    return static_cast<DIAMOND_PRICE*>(model);
}

DiamondResult::~DiamondResult()
{
    if (object_)
        object_->Release();
}

int DiamondResult::Query(const GUID& id, void** out)
{
    if (id != IID_DiamondResult || !out)
        return -1;
    *out = static_cast<IDiamondResult*>(this);
    return 0;
}

bool DiamondResult::placement(CONFORM* out)
{
    if (out)
        *out = placement_;
    return true;
}

bool DiamondResult::volume(double* out)
{
    IDiamondForm* form = object_ ? object_->GetDiamondForm() : nullptr;
    double v = 0;
    if (!form || !form->volume(&v))
        return false;
    const double s = placement_.scale;
    // Volume grows with the cube of the scale: a form of volume 10 placed at scale 2 answers 80.
    if (out)
        *out = s * s * s * v;
    return true;
}

bool DiamondResult::value(double* out)
{
    if (out)
        *out = value_;
    return true;
}

int SolutionResult::Query(const GUID& id, void** out)
{
    if (id != IID_SolutionResult || !out)
        return -1;
    *out = static_cast<ISolutionResult*>(this);
    return 0;
}

ServiceHolder* ServiceHolder::make(IAdapterObject* algorithm)
{
    if (!algorithm)
        return nullptr;
    // This reference is the one the destructor releases.
    algorithm->AddRef();
    return new ServiceHolder(algorithm);
}

ServiceHolder::~ServiceHolder()
{
    algorithm_->Release();
}
