/*
 * Presents a layer record as an observable object whose visible geometry is the cut of the source
 * polyhedron by the layer's two planes. The record and the source are borrowed pointers, while the
 * displayed model and the optimisation copy are caches derived from them. Edits to the planes or
 * the record change the record first, then update it, rebuild the caches and notify observers, in
 * that order. After detach the record is gone, so later edits do nothing.
 */
#include "api/LayerImp.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "api/ModelFill.h"
#include "api/MovableView.h"
#include "document/Figures.h"
#include "document/Layer.h"

#include <cmath>

namespace Kavem {

// Does not call update on the target; a caller that changes a live layer must do so afterwards, as
// setOptimizationLayer does.
void CopyLayerRecord(const OBJECT_LAYER& from, OBJECT_LAYER& to)
{
    to.plane1 = from.plane1;
    to.plane2 = from.plane2;
    to.colour1 = from.colour1;
    to.colour2 = from.colour2;
    to.colour3 = from.colour3;
    to.word = from.word;
    to.setName(from.name);
}

namespace {

// Appends one closed section loop as a two-sided flat face.
void AppendSection(GeometricModel& model, const SECTION_CONTOUR& loop, const PLANE& plane)
{
    // Fewer than three points enclose no area, so such a loop adds nothing.
    const int n = loop.pointCount();
    if (n < 3)
        return;
    // The base indices are taken before anything is appended, so several loops can share one
    // model. The bones below already use the positions that a and b get only at the end, so a must
    // be pushed before b.
    const auto first = static_cast<int32_t>(model.vertices.size());
    const auto sideA = static_cast<int32_t>(model.sides.size());
    const int32_t sideB = sideA + 1;
    PHSide a;
    PHSide b;
    a.plane = plane;
    b.plane = -plane;
    for (int i = 0; i < n; ++i) {
        model.vertices.push_back(loop.point(i));
        PHBone bone;
        bone.side0 = sideA;
        bone.side1 = sideB;
        bone.vertex0 = first + i;
        // The modulo closes the loop: with n = 4 the last edge runs from first + 3 back to first.
        bone.vertex1 = first + (i + 1) % n;
        model.bones.push_back(bone);
        a.vertices.push_back(first + i);
        // The back face runs the other way to match its negated plane: with first = 10 and n = 4,
        // a lists 10, 11, 12, 13 and b lists 13, 12, 11, 10.
        b.vertices.push_back(first + n - 1 - i);
    }
    model.sides.push_back(a);
    model.sides.push_back(b);
}

void AppendSections(GeometricModel& model, const POLYHEDRON& polyhedron, const PLANE& plane)
{
    // The plane must be in the polyhedron's own frame. The array of loops belongs to this function
    // once contours returns, hence the delete[] below.
    PLANE_SECTION section(polyhedron, plane);
    SECTION_CONTOUR* loops = nullptr;
    const int count = section.contours(loops);
    for (int i = 0; i < count; ++i)
        AppendSection(model, loops[i], plane);
    delete[] loops;
}

}  // namespace

LayerImp::LayerImp(OBJECT_LAYER* layer, FIGURE_ENTRY* source, NameCheckerImp& names)
    : layer_(layer), source_(source), names_(&names)
{
    rebuild();
    const char* base = layer_ ? layer_->getName() : nullptr;
    String unique;
    names_->makeUniqueName(base ? base : "", unique);
    name_ = static_cast<const char*>(unique);
}

LayerImp::~LayerImp()
{
    // After detach the checker pointer is null, so the name is not removed a second time.
    if (names_)
        names_->removeName(name_.c_str());
    if (optimisationCopy_)
        optimisationCopy_->Release();
    ClearModelGeometry(model_);
}

void LayerImp::detach()
{
    if (names_)
        names_->removeName(name_.c_str());
    names_ = nullptr;
    layer_ = nullptr;
    source_ = nullptr;
    // With the pointers cleared, this empties the model, resets its placement and drops the
    // optimisation copy. No message is sent.
    rebuild();
}

bool LayerImp::queryOwn(const GUID& id, void** out)
{
    // Each successful query makes a new object. The cast to the exact interface comes first
    // because a void pointer can't be adjusted to the right base later.
    if (id == IID_IKavem3DObject) {
        *out = static_cast<IKavem3DObject*>(new MovableView<LayerImp>(*this));
        return true;
    }
    if (id == IID_IKavemPlacement) {
        *out = static_cast<IKavemPlacement*>(new PlacementAdaptor(*this, *static_cast<IRefCount*>(this)));
        return true;
    }
    return false;
}

void LayerImp::getName(String& out) const
{
    out.initFrom(name_.c_str());
}

void LayerImp::setName(const char* text)
{
    if (names_)
        names_->changeName(name_, text);
}

KavemOptimizationLayer* LayerImp::getOptimizationLayer()
{
    if (!layer_)
        return nullptr;
    // The copy is made on first demand and kept until the next rebuild. The object keeps its own
    // reference and the caller gets another, which the caller must release.
    if (!optimisationCopy_) {
        auto* copy = new OBJECT_LAYER(nullptr);
        CopyLayerRecord(*layer_, *copy);
        optimisationCopy_ = KavemOptimizationLayer::make(copy);
    }
    optimisationCopy_->AddRef();
    return optimisationCopy_;
}

void LayerImp::setOptimizationLayer(KavemOptimizationLayer* wrapper)
{
    OBJECT_LAYER* record = wrapper ? wrapper->getRecord() : nullptr;
    if (!layer_ || !record || record == layer_)
        return;
    // The record is copied before rebuild, which releases the cached copy; that copy may be the
    // very wrapper passed in.
    CopyLayerRecord(*record, *layer_);
    layer_->update();
    rebuild();
    changed();
}

void LayerImp::setPlacementCentred(const CONFORM& placement)
{
    if (!layer_)
        return;
    // Keeps the thickness but centres the layer on z = 0 before placing it: offsets 3 and -1 give
    // t = 4 and planes at 2 and -2.
    const double t = std::fabs(layer_->plane2.d - layer_->plane1.d);
    layer_->plane1 = PLANE(DEVORU(0, 0, 1), t / 2);
    layer_->plane2 = PLANE(DEVORU(0, 0, 1), -t / 2);
    setPlacementTo(placement);
}

// Transforms the planes from where they stand, so calls add up: two shifts by 1 along the normal
// move the layer by 2.
void LayerImp::setPlacementTo(const CONFORM& placement)
{
    if (!layer_)
        return;
    layer_->plane1 = placement(layer_->plane1);
    layer_->plane2 = placement(layer_->plane2);
    layer_->update();
    rebuild();
    changed();
}

// A layer reports no placement and leaves the argument untouched, so the three movers below all
// act relative to the current planes.
bool LayerImp::getPlacement(CONFORM&)
{
    return false;
}

bool LayerImp::setPlacement(const CONFORM& x)
{
    setPlacementTo(x);
    return layer_ != nullptr;
}

bool LayerImp::applyTransformation(const BASIS& m)
{
    setPlacementTo(m);
    return layer_ != nullptr;
}

bool LayerImp::moveBy(const CONFORM& c)
{
    setPlacementTo(c);
    return layer_ != nullptr;
}

// Refreshes the geometry for the new source without notifying observers.
void LayerImp::setLayerSource(FIGURE_ENTRY* source)
{
    source_ = source;
    rebuild();
}

void LayerImp::rebuild()
{
    ClearModelGeometry(model_);
    model_.colour = 0;
    const PLACED_POLYHEDRON* placed = source_ ? source_->placed : nullptr;
    if (layer_ && placed && placed->polyhedron) {
        SetModelPlacement(model_, placed->placement);
        model_.colour = LAYER_COLOUR;
        // The layer's planes are in world space, so they are brought into the polyhedron's frame
        // for cutting, and the model's placement carries the result back. With a shift of 5 along
        // z, the world plane z = 7 cuts at local z = 2.
        const CONFORM inverse = ~static_cast<const CONFORM&>(placed->placement);
        AppendSections(model_, *placed->polyhedron, inverse(layer_->plane1));
        AppendSections(model_, *placed->polyhedron, inverse(layer_->plane2));
    } else {
        SetModelPlacement(model_, BASIS());
    }
    // The copy may no longer match the record, so it is dropped and getOptimizationLayer makes a
    // fresh one.
    if (optimisationCopy_) {
        optimisationCopy_->Release();
        optimisationCopy_ = nullptr;
    }
}

// Sends the general moved message first, then the one naming this layer. Each starts with one
// reference, released after the broadcast; a message that could not be made is skipped.
void LayerImp::changed()
{
    if (MessageScannedModelMoved* moved = MessageScannedModelMoved::make()) {
        UpdateAllObservers(nullptr, moved);
        moved->Release();
    }
    if (MessageLayerWasChanged* message = MessageLayerWasChanged::make(this)) {
        UpdateAllObservers(nullptr, message);
        message->Release();
    }
}

}  // namespace Kavem
