#pragma once
// The optimisation wrappers: reference-counted holders of one engine
// record (a stored diamond, a layer or a marking) that a client edits
// outside the live model and hands back. A wrapper owns its record, which
// may be null; every operation then gives its neutral answer.

#include "KavemApi.h"
#include "api/KavemObjects.h"
#include "devoru/Devoru.h"

#include <cstdint>

class DIAMOND_STORAGE;
class OBJECT;
class OBJECT_LAYER;
class MARKING;

namespace Kavem {

// Price-mode kinds of the diamond wrapper.
enum : int {
    PRICE_MODE_CURRENT = 4097,   // the fixed price with the mode in force
    PRICE_MODE_COMPUTED = 4098,  // computed by the optimisation appraiser
    PRICE_MODE_FIXED = 4099,     // a price given by the client
};

// Kinds answered by getKind.
enum : int { OPTIMIZATION_KIND_LAYER = 2, OPTIMIZATION_KIND_RECORD = 3 };

class KAVEM_API KavemOptimizationDiamond : public KavemObject {
public:
    // Takes ownership of the stored diamond.
    static KavemOptimizationDiamond* make(DIAMOND_STORAGE* diamond);
    // Over a new stored diamond of the first registered cutting of the
    // kind (any kind for 0); null when there is none.
    static KavemOptimizationDiamond* make(int32_t cuttingKind);

    virtual DIAMOND_STORAGE* getRecord() = 0;
    // The cut-quality selection of the current parameter appraiser.
    virtual bool setAppraisalValue(int value) = 0;
    virtual bool getAppraisalValue(int* value) = 0;
    virtual int getKind() = 0;
    virtual double getModelMass() = 0;
    virtual double getPrice() = 0;
    // Red-low colour of the stored palette index.
    virtual uint32_t getColour() = 0;
    virtual void setColour(uint32_t colour) = 0;
    // Kinds 1-5 with a stored model: FindObjectsByFamily with the argument
    // (an ITessimorCompatibleRecordArray_Write*, or null to count); else 0.
    virtual int queryFamily(void* argument, int kind) = 0;
    // The stored model becomes the model of the cut records (RECORD_OBJECTs
    // of the calculator kinds) linked under the object, with its mass,
    // price and cut name; false, with nothing changed, when there is no
    // record or no such model.
    virtual bool setCutting(OBJECT* cutting) = 0;
    virtual bool getPriceMode(int* kind, double* value, int askedKind) = 0;
    virtual bool setPriceMode(int kind, double value) = 0;

protected:
    KavemOptimizationDiamond() = default;
};

class KAVEM_API KavemOptimizationLayer : public KavemObject {
public:
    // Takes ownership of the layer.
    static KavemOptimizationLayer* make(OBJECT_LAYER* layer);

    virtual OBJECT_LAYER* getRecord() = 0;
    virtual void update() = 0;
    virtual int getKind() = 0;
    // first = plane 2, second = plane 1 reversed; false without record,
    // the outputs untouched.
    virtual bool getPlanes(PLANE* first, PLANE* second) = 0;
    // plane 1 = second, plane 2 = first reversed.
    virtual void setPlanes(const PLANE& first, const PLANE& second) = 0;

protected:
    KavemOptimizationLayer() = default;
};

class KAVEM_API KavemOptimizationSolution : public KavemObject {
public:
    // Takes ownership of the marking.
    static KavemOptimizationSolution* make(MARKING* marking);

    virtual MARKING* getRecord() = 0;
    virtual int getDiamondCount() = 0;
    // A new wrapper over a copy; null when absent.
    virtual KavemOptimizationDiamond* getDiamond(int index) = 0;
    virtual int getLayerCount() = 0;
    virtual KavemOptimizationLayer* getLayer(int index) = 0;
    virtual int getKind() = 0;
    virtual int getNumber() = 0;
    virtual void setNumber(int number) = 0;
    virtual bool getLayerData(int index, int16_t* first, int16_t* second) = 0;
    virtual void setLayerData(int index, int16_t first, int16_t second) = 0;
    virtual void removeLayer(int index) = 0;
    // Red-low colour; palette entry 187 without colour or record.
    virtual uint32_t getColour() = 0;
    virtual void setColour(uint32_t colour) = 0;

protected:
    KavemOptimizationSolution() = default;
};

}  // namespace Kavem
