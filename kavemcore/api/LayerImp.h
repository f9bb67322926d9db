#pragma once
// LayerImp: the API layer over one OBJECT_LAYER of a solution's marking,
// drawn as the two flat sections its planes cut from the source figure.
// Main thread only.

#include "KavemApi.h"
#include "api/KavemNames.h"
#include "api/OptimizationWrappers.h"
#include "api/SubjectImpl.h"

#include <string>

class FIGURE_ENTRY;
class OBJECT_LAYER;

namespace Kavem {

// The colour of a layer's sections: green, red in the low byte.
constexpr uint32_t LAYER_COLOUR = 0x00FF00;

class KAVEM_API LayerImp : public IKavemSubjectImpl<Layer>, public PlacedObject {
public:
    // Over the layer (not owned), cut from source (may be null), named
    // uniquely in names after the layer's own name.
    LayerImp(OBJECT_LAYER* layer, FIGURE_ENTRY* source, NameCheckerImp& names);

    // IID_IKavem3DObject: the movable view; IID_IKavemPlacement: the
    // placement adaptor.
    bool queryOwn(const GUID& id, void** out) override;

    void getName(String& out) const;
    // Equal names do nothing; a taken name throws ErrNameNotUnique.
    void setName(const char* text);
    const GeometricModel* getGeometricModel() const { return &model_; }
    // The same wrapper every time, one reference added per call; null when
    // detached.
    KavemOptimizationLayer* getOptimizationLayer() override;
    // The wrapper's layer is copied into this one, which is rebuilt; then
    // the change messages.
    void setOptimizationLayer(KavemOptimizationLayer* layer) override;
    // Both planes become normal (0, 0, 1) at +-t/2 (t the thickness), then
    // setPlacementTo.
    void setPlacementCentred(const CONFORM& placement);
    // The planes are carried by the placement and the layer updated; then
    // the model is rebuilt and the change messages sent.
    void setPlacementTo(const CONFORM& placement);

    // The movable view's move: setPlacementTo.
    void move(const CONFORM& placement) { setPlacementTo(placement); }

    // PlacedObject (the placement adaptor). A layer keeps no placement of
    // its own: getPlacement answers false.
    bool getPlacement(CONFORM& out) override;
    bool setPlacement(const CONFORM& x) override;
    bool applyTransformation(const BASIS& m) override;
    bool moveBy(const CONFORM& c) override;

    // A new source: the model is rebuilt, no message is sent.
    void setLayerSource(FIGURE_ENTRY* source);
    // The layer leaves its solution: the record pointer is dropped, the
    // name released and the model emptied. Later calls give neutral
    // answers.
    void detach();

    OBJECT_LAYER* layer() const { return layer_; }

protected:
    ~LayerImp() override;

private:
    void rebuild();
    void changed();

    OBJECT_LAYER* layer_;
    FIGURE_ENTRY* source_;
    NameCheckerImp* names_;
    GeometricModel model_;
    KavemOptimizationLayer* optimisationCopy_ = nullptr;
    std::string name_;
};

// Copies planes, name and colours of one layer into another.
KAVEM_API void CopyLayerRecord(const OBJECT_LAYER& from, OBJECT_LAYER& to);

}  // namespace Kavem
