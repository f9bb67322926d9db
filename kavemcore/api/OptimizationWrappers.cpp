/*
 * Wraps a stored diamond, a layer or a marking in API objects that own their record and delete it
 * when they go. Calls on a wrapper without a record give neutral answers or do nothing. A solution
 * wrapper hands out its diamonds and layers as wrappers over clones, so editing those leaves the
 * solution unchanged. For a diamond, the cut model is the source of mass and price: after a new
 * cut or price mode the wrapper copies the model's values back into the record, where the getters
 * read them.
 */
#include "api/OptimizationWrappers.h"

#include "Diamond/CalculatorRecords.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "Marking/solution/Marking.h"
#include "api/ModelFill.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "appraise/ParameterDiscount.h"
#include "Diamond/RecordBufferArray.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/Bitmap8.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdint>

namespace Kavem {

namespace {

constexpr int COMPUTED_PRICE_FLAG = 4;  // bit 2 of the stored flags word
constexpr int CUT_QUALITY_KIND = 3;
constexpr int QUALITY_SELECTION_KIND = 9;
// Palette index shown for a marking that has no colour of its own.
constexpr int NO_COLOUR_INDEX = 187;

double RoundPrice(double value)
{
    // Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
    return std::floor(value + 0.5);
}

bool IsCutRecordType(int type)
{
    // Filter for ModelOfCutRecords: each kind is accepted in its plain and its scrambled form.
    switch (type) {
    case CALC_RECORD_KIND_CODE:
    case CALC_RECORD_KIND_CODE_SCRAMBLED:
    case CALC_RECORD_ID:
    case CALC_RECORD_ID_SCRAMBLED:
    case CALC_RECORD_FORM_SCRAMBLED:
    case CALC_RECORD_FORM:
        return true;
    default:
        return false;
    }
}

// A new model from the cut records linked under the object (the first
// that reads, by the records' order of preference); null when none.
DIAMOND_PRICE* ModelOfCutRecords(const OBJECT& holder)
{
    RECORD_BUFFER_ARRAY records;
    {
        // Held for the walk over the links alone; the search for a model runs after it is
        // released.
        LINK_LOCK hold;
        for (OBJECT_LINK* link = holder.firstLink(); link; link = link->next()) {
            const auto* record = dynamic_cast<const RECORD_OBJECT*>(link->target());
            // A null target fails the cast as well, so it is skipped like any other object.
            if (!record || !IsCutRecordType(record->getType()))
                continue;
            const std::vector<unsigned char>& bytes = record->bytes();
            records.add(record->getType(), static_cast<int>(bytes.size()), bytes.data());
        }
    }
    return FindObjectOfCutTypes(&records);
}

// The price word's value of a price: clamped to its range, 0 for NaN.
int32_t ClampedPrice(double price)
{
    // NaN is the one value unequal to itself. It has to go first, since clamping would not remove
    // it.
    if (!(price == price))
        return 0;
    // Clamped before the cast, because converting an out-of-range double to an integer is
    // undefined: 3e9 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<double>(price, INT32_MIN, INT32_MAX));
}

int NearestIndexOf(uint32_t colour)
{
    // Splits the colour with red in the low byte: 0x00FF00 is passed as 0, 255, 0.
    return NearestPaletteIndex(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Owns the record. The cut model inside may be null, which the methods that need it test or pass
// on.
class OptimizationDiamondImp final : public KavemOptimizationDiamond {
public:
    explicit OptimizationDiamondImp(DIAMOND_STORAGE* record) : record_(record) {}
    ~OptimizationDiamondImp() override { delete record_; }

    DIAMOND_STORAGE* getRecord() override { return record_; }

    bool setAppraisalValue(int value) override
    {
        // Quality goes through the current parameter appraiser, while computedPrice asks the
        // optimisation appraiser; either may be absent.
        GradingObject* appraiser = CurrentParameterAppraiser();
        if (!appraiser || !record_)
            return false;
        return appraiser->assign(value, CUT_QUALITY_KIND, record_->model) != 0;
    }

    bool getAppraisalValue(int* value) override
    {
        GradingObject* appraiser = CurrentParameterAppraiser();
        if (!appraiser || !record_ || !value)
            return false;
        return appraiser->query(*value, CUT_QUALITY_KIND, record_->model) != 0;
    }

    int getKind() override { return OPTIMIZATION_KIND_RECORD; }
    double getModelMass() override { return record_ ? record_->mass : 0.0; }
    double getPrice() override { return record_ ? record_->price : 0.0; }

    uint32_t getColour() override { return record_ ? PaletteIndexColour(record_->colour) : 0; }

    void setColour(uint32_t colour) override
    {
        if (record_)
            record_->colour = NearestIndexOf(colour);
    }

    // The argument is the record sink of the family query.
    int queryFamily(void* argument, int kind) override
    {
        if (kind < 1 || kind > 5 || !record_ || !record_->model)
            return 0;
        // The pointer arrives as void, so the caller must have passed exactly this interface type;
        // a pointer to another base would be misread.
        return FindObjectsByFamily(static_cast<ITessimorCompatibleRecordArray_Write*>(argument), kind,
                                   record_->model);
    }

    bool setCutting(OBJECT* cutting) override
    {
        if (!record_ || !cutting)
            return false;
        // The new model is made before the old one is deleted, so a cutting without readable
        // records leaves the record as it was.
        DIAMOND_PRICE* model = ModelOfCutRecords(*cutting);
        if (!model)
            return false;
        // Pointers to the previous model that a caller took from the record end here.
        delete record_->model;
        record_->model = model;
        // The record holds copies of these values, so they have to be refreshed with the model.
        // The stored rounded price and the mode flag are not changed.
        record_->mass = model->mass();
        record_->roundedMass = model->roundedMass();
        record_->price = model->price();
        record_->setCutName(model->cuttingName());
        return true;
    }

    bool getPriceMode(int* kind, double* value, int askedKind) override
    {
        if (!record_)
            return false;
        int answerKind = askedKind;
        double price = 0;
        switch (askedKind) {
        case PRICE_MODE_CURRENT:
            // Asking for the current mode resolves to computed or fixed by the flag, and the price
            // is the stored one in both cases.
            answerKind = (record_->presetFlags & COMPUTED_PRICE_FLAG) ? PRICE_MODE_COMPUTED : PRICE_MODE_FIXED;
            price = record_->roundedPrice;
            break;
        case PRICE_MODE_COMPUTED: {
            int selection = 0;
            // Worked out afresh; the selection is dropped here, whereas setPriceMode stores it.
            price = computedPrice(selection);
            break;
        }
        case PRICE_MODE_FIXED:
            price = record_->roundedPrice;
            break;
        default:
            return false;
        }
        // Both outputs are optional, and they stay untouched when the asked kind is unknown.
        if (kind)
            *kind = answerKind;
        if (value)
            *value = price;
        return true;
    }

    bool setPriceMode(int kind, double value) override
    {
        if (!record_)
            return false;
        // A price from the host must be a number.
        if ((kind == PRICE_MODE_FIXED || kind == PRICE_MODE_CURRENT) && !std::isfinite(value))
            return false;
        double price = 0;
        switch (kind) {
        case PRICE_MODE_FIXED:
            // Fixed mode clears the flag that getPriceMode reads, then stores the rounded value:
            // 1250.5 is kept as 1251.
            record_->presetFlags &= ~COMPUTED_PRICE_FLAG;
            price = RoundPrice(value);
            break;
        case PRICE_MODE_COMPUTED: {
            int selection = 0;
            price = computedPrice(selection);
            record_->presetFlags |= COMPUTED_PRICE_FLAG;
            // The selection behind the price is kept with it in the record.
            record_->preset3 = selection;
            break;
        }
        case PRICE_MODE_CURRENT:
            // Changes the price and leaves the flag, so the record stays in the mode it was in.
            price = RoundPrice(value);
            break;
        default:
            return false;
        }
        // The fixed price lives in the price word only: the cut model's
        // own-discount word is a discount in percent, not a price.
        record_->roundedPrice = ClampedPrice(price);
        if (DIAMOND_PRICE* model = record_->model) {
            // Must come before the two reads below, which would otherwise copy values worked out
            // for the old price.
            model->invalidate("Price");
            record_->roundedMass = model->roundedMass();
            record_->price = model->price();
        }
        return true;
    }

private:
    // The optimisation appraiser's price of the stored cut model: the
    // discount for its cut-quality selection plus that quality's value,
    // rounded; 0 without appraiser.
    double computedPrice(int& selection)
    {
        // Set before the early return, so the caller gets 0 along with the zero price. The callers
        // have already tested the record.
        selection = 0;
        GradingObject* appraiser = OptimizationAppraiser();
        if (!appraiser || !record_->model)
            return 0;
        int v = 1;
        // A failed query falls back to selection 0, and the price is still worked out from it.
        if (!appraiser->query(v, QUALITY_SELECTION_KIND, record_->model))
            v = 0;
        selection = v;
        return RoundPrice(PresetPrice(appraiser, v, record_->model));
    }

    DIAMOND_STORAGE* record_;
};

// Owns the layer, which is deleted with the wrapper; a caller keeping the pointer from getRecord
// must not outlive it.
class OptimizationLayerImp final : public KavemOptimizationLayer {
public:
    explicit OptimizationLayerImp(OBJECT_LAYER* record) : record_(record) {}
    ~OptimizationLayerImp() override { delete record_; }

    OBJECT_LAYER* getRecord() override { return record_; }

    void update() override
    {
        if (record_)
            record_->update();
    }

    int getKind() override { return OPTIMIZATION_KIND_LAYER; }

    bool getPlanes(PLANE* first, PLANE* second) override
    {
        if (!record_)
            return false;
        // Either output may be null when just one plane is wanted.
        if (first)
            *first = record_->plane2;
        if (second)
            *second = -record_->plane1;
        return true;
    }

    void setPlanes(const PLANE& first, const PLANE& second) override
    {
        if (!record_)
            return;
        const PLANE reversed = -first;
        record_->setPlane1(second);
        record_->setPlane2(reversed);
    }

private:
    OBJECT_LAYER* record_;
};

// Owns the marking. The index arguments are passed on to it as they come.
class OptimizationSolutionImp final : public KavemOptimizationSolution {
public:
    explicit OptimizationSolutionImp(MARKING* record) : record_(record) {}
    ~OptimizationSolutionImp() override { delete record_; }

    MARKING* getRecord() override { return record_; }
    int getDiamondCount() override { return record_ ? record_->diamondCount() : 0; }

    KavemOptimizationDiamond* getDiamond(int index) override
    {
        DIAMOND_STORAGE* diamond = record_ ? record_->getDiamond(index) : nullptr;
        // The clone belongs to the new wrapper. Wrapping the marking's own diamond would have it
        // deleted while the marking still held it.
        return diamond ? KavemOptimizationDiamond::make(diamond->clone()) : nullptr;
    }

    int getLayerCount() override { return record_ ? record_->layerCount() : 0; }

    KavemOptimizationLayer* getLayer(int index) override
    {
        OBJECT_LAYER* layer = record_ ? record_->getLayer(index) : nullptr;
        return layer ? KavemOptimizationLayer::make(layer->clone()) : nullptr;
    }

    int getKind() override { return OPTIMIZATION_KIND_RECORD; }
    int getNumber() override { return record_ ? record_->getNumber() : -1; }

    void setNumber(int number) override
    {
        if (record_)
            record_->setNumber(number);
    }

    bool getLayerData(int index, int16_t* first, int16_t* second) override
    {
        if (!record_)
            return false;
        // Both start at -1, which is the answer if the marking fills nothing in; they are then
        // narrowed to 16 bits.
        int a = -1;
        int b = -1;
        record_->getLayerData(index, a, b);
        if (first)
            *first = static_cast<int16_t>(a);
        if (second)
            *second = static_cast<int16_t>(b);
        return true;
    }

    void setLayerData(int index, int16_t first, int16_t second) override
    {
        if (record_)
            record_->setLayerData(index, first, second);
    }

    void removeLayer(int index) override
    {
        if (!record_)
            return;
        // Fetched before the removal, after which the index no longer leads to this layer.
        OBJECT_LAYER* layer = record_->getLayer(index);
        record_->removeLayer(index);
        // The marking lets the layer go; the wrapper owns the whole record.
        delete layer;
    }

    uint32_t getColour() override
    {
        // No record and no colour of its own both give a negative index, replaced below by the
        // default entry.
        const int index = record_ ? MarkingColourIndex(record_->flags) : -1;
        return PaletteIndexColour(index < 0 ? NO_COLOUR_INDEX : index);
    }

    void setColour(uint32_t colour) override
    {
        if (record_)
            record_->flags = SetMarkingColour(record_->flags, true, colour);
    }

private:
    MARKING* record_;
};

}  // namespace

// The wrapper takes the diamond over; the caller must not delete it or wrap it a second time.
KavemOptimizationDiamond* KavemOptimizationDiamond::make(DIAMOND_STORAGE* diamond)
{
    return new OptimizationDiamondImp(diamond);
}

KavemOptimizationDiamond* KavemOptimizationDiamond::make(int32_t cuttingKind)
{
    DIAMOND_PRICE* registered = FindCuttingByKind(cuttingKind);
    if (!registered)
        return nullptr;
    // The registered model is shared by later lookups, so a clone is used and the registry's
    // object stays as it is.
    DIAMOND_PRICE* model = registered->cloneSelf();
    if (!model)
        return nullptr;
    const char* name = model->cuttingName();
    // A temporary figure whose one use is to fill the storage; it ends with this function, while
    // the storage goes on in the wrapper.
    DIAMOND_ENTRY figure(model);
    figure.setName(name);
    auto* storage = new DIAMOND_STORAGE();
    storage->assignFromFigure(figure);
    return new OptimizationDiamondImp(storage);
}

// Takes ownership of the layer, so the solution wrapper passes a clone.
KavemOptimizationLayer* KavemOptimizationLayer::make(OBJECT_LAYER* layer)
{
    return new OptimizationLayerImp(layer);
}

// The marking is owned from here on, together with the layers that removeLayer deletes.
KavemOptimizationSolution* KavemOptimizationSolution::make(MARKING* marking)
{
    return new OptimizationSolutionImp(marking);
}

}  // namespace Kavem
