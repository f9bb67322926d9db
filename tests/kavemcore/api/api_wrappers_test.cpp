// The optimisation wrappers over stored diamonds, layers and markings, and
// the price modes of the diamond wrapper.

#include "GradingStub.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CutNotImplemented.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "Marking/solution/Marking.h"
#include "api/ModelFill.h"
#include "api/OptimizationWrappers.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "appraise/ParameterDiscount.h"
#include "Diamond/RecordBufferArray.h"
#include "document/CalculatorRecordArrays.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"

#include <gtest/gtest.h>

#include <memory>
#include <limits>

namespace {

using namespace Kavem;

// Deleter for reference-counted wrappers: it gives back one reference instead of deleting, so the
// object lives on if someone else still holds it.
struct Released {
    template <class T>
    void operator()(T* object) const
    {
        if (object)
            object->Release();
    }
};
// Takes over the reference that a make or get call returns, so the tests need no Release of their
// own, even when an assertion ends them early.
template <class T>
using Held = std::unique_ptr<T, Released>;

// A stored diamond over the default brilliant, with a price of 100 set by hand so that tests can
// recognise it. The tests pass the result on to a wrapper or a marking and do not delete it.
DIAMOND_STORAGE* NewStoredBrilliant()
{
    DIAMOND_PRICE* model = MakeDefaultBrilliantModel();
    auto* storage = new DIAMOND_STORAGE(model);
    storage->price = 100;
    storage->roundedMass = model->roundedMass();
    return storage;
}

TEST(OptimizationDiamond, MakeOfAKindNobodyHasIsNull)
{
    // An unknown kind gives no wrapper at all, unlike a null record, which gives a wrapper that
    // answers neutrally.
    EXPECT_EQ(KavemOptimizationDiamond::make(int32_t{987654}), nullptr);
}

TEST(OptimizationDiamond, MakeOfAKindNamesTheStoredDiamondAfterItsCutting)
{
    // The placeholder cut stands for a registered cutting of its own kind.
    auto* registered = new CUT_NOT_IMPLEMENTED();
    registered->recalculate();
    registered->setCutting(GUID{0x5A5A0042, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}, "Wrapper cube");
    // On success the registry answers the very model it was given. Without that the kind asked for
    // below would have nothing to copy from, so the test stops here.
    ASSERT_EQ(RegisterCutting(registered, "Wrapper cube", nullptr, nullptr, CUTTING_ALLOW_DUPLICATE), registered);

    Held<KavemOptimizationDiamond> wrapper(KavemOptimizationDiamond::make(int32_t{CUT_NOT_IMPLEMENTED_KIND}));
    ASSERT_NE(wrapper, nullptr);
    DIAMOND_STORAGE* record = wrapper->getRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->model, nullptr);
    EXPECT_NE(record->model, registered) << "a copy of the registered model";
    // The name has to arrive in both places, the copied model and the stored diamond around it.
    EXPECT_STREQ(record->model->cuttingName(), "Wrapper cube");
    EXPECT_STREQ(record->getCutName(), "Wrapper cube");
    EXPECT_GT(wrapper->getModelMass(), 0);
    // This is the kind of wrapper, 3 for a diamond and 2 for a layer, not the cut kind passed to
    // make.
    EXPECT_EQ(wrapper->getKind(), 3);
}

TEST(OptimizationDiamond, WithoutRecordEveryOperationIsNeutral)
{
    Held<KavemOptimizationDiamond> wrapper(KavemOptimizationDiamond::make(static_cast<DIAMOND_STORAGE*>(nullptr)));
    // Values that no call should produce by accident. They must still be there afterwards, because
    // a refused getPriceMode leaves its outputs alone.
    int kind = 7;
    double value = 8;
    EXPECT_FALSE(wrapper->getPriceMode(&kind, &value, PRICE_MODE_FIXED));
    EXPECT_FALSE(wrapper->setPriceMode(PRICE_MODE_FIXED, 5));
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(wrapper->getModelMass(), 0);
    EXPECT_EQ(wrapper->getPrice(), 0);
    EXPECT_EQ(wrapper->getColour(), 0u);
    EXPECT_FALSE(wrapper->setAppraisalValue(1));
}

TEST(OptimizationDiamond, ColourGoesThroughTheNearestPaletteEntry)
{
    Held<KavemOptimizationDiamond> wrapper(KavemOptimizationDiamond::make(NewStoredBrilliant()));
    const uint32_t entry = PaletteIndexColour(210);
    // The colour given is exactly that of entry 210, so it must come back unchanged. Nothing is
    // claimed here for colours that lie between entries.
    wrapper->setColour(entry);
    EXPECT_EQ(wrapper->getColour(), entry);
}

// ---- Price modes --------------------------------------------------------------------------

// A parameter appraiser that selects a cut quality and values it.
class QualityAppraiser : public vt_test::GradingStub {
public:
    // Answers kind 9 only, by writing the selected quality into inout. For other kinds it returns
    // 0 and leaves inout as it was.
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != 9)
            return 0;
        inout = selection;
        return 1;
    }
    int text(const char*& out, int kind, double, int) override
    {
        if (kind != 12)
            return 0;
        out = "Excellent";
        return 1;
    }
    // Only the selected index has a value, so asking for the wrong one would give 0. The fraction
    // .4 makes the rounding of the final price visible.
    double qualityValue(int index) override { return index == selection ? 1000.4 : 0; }
    int id() override { return 0x20077; }
    const char* title() override { return "Wrapper test"; }

    // The computed price test expects to find this index again in the record's preset3.
    int selection = 2;
};

// Price modes depend on global settings: the optimisation appraiser, the parameter discount and
// its switch. SetUp starts each test without an appraiser, and TearDown restores the appraiser and
// turns the discount off, so no test leaves its settings to the next.
class PriceModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedOptimisation_ = OptimizationAppraiser();
        SetOptimizationAppraiserValue(nullptr);
        wrapper_.reset(KavemOptimizationDiamond::make(NewStoredBrilliant()));
        record_ = wrapper_->getRecord();
        // Read before any price is set, as the yardstick for the test that a price never changes
        // the model's own price group.
        ownDiscount_ = record_->model->priceGroup();
    }
    void TearDown() override
    {
        SetOptimizationAppraiserValue(savedOptimisation_);
        SetParameterDiscountSwitch(false);
        SetCurrentParameterDiscount(nullptr);
    }

    // Bit 4 of presetFlags tells how the stored price came about: set for a computed price, clear
    // for a fixed one. The current mode reads this bit to report its kind.
    bool computedBit() const { return (record_->presetFlags & 4) != 0; }

    Held<KavemOptimizationDiamond> wrapper_;
    // Borrowed from wrapper_ and never released here.
    DIAMOND_STORAGE* record_ = nullptr;
    int ownDiscount_ = 0;
    GradingObject* savedOptimisation_ = nullptr;
};

TEST_F(PriceModes, FixedPriceIsRoundedAndClearsTheComputedBit)
{
    // Set beforehand, since otherwise a clear bit afterwards would prove nothing.
    record_->presetFlags |= 4;
    ASSERT_TRUE(wrapper_->setPriceMode(PRICE_MODE_FIXED, 1234.5));
    // The half is rounded up: 1234.5 is stored as 1235, and the queries below return the stored
    // whole number, not the one given.
    EXPECT_EQ(record_->roundedPrice, 1235);
    EXPECT_FALSE(computedBit());

    int kind = 0;
    double value = 0;
    // Asked for the current mode, the query reports the actual kind, fixed here because the bit is
    // clear.
    ASSERT_TRUE(wrapper_->getPriceMode(&kind, &value, PRICE_MODE_CURRENT));
    EXPECT_EQ(kind, PRICE_MODE_FIXED);
    EXPECT_EQ(value, 1235);
    // The kind output is optional and may be null.
    ASSERT_TRUE(wrapper_->getPriceMode(nullptr, &value, PRICE_MODE_FIXED));
    EXPECT_EQ(value, 1235);
}

TEST_F(PriceModes, HostPricesMustBeNumbersAndAreClampedToThePriceWord)
{
    const double inf = std::numeric_limits<double>::infinity();
    record_->roundedPrice = 55;
    // The computed mode is left out because it does not take its price from the argument.
    for (int kind : {PRICE_MODE_FIXED, PRICE_MODE_CURRENT})
        for (double bad : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
            EXPECT_FALSE(wrapper_->setPriceMode(kind, bad)) << kind << " " << bad;
            // A refused price must leave the stored one alone, hence the 55 set beforehand.
            EXPECT_EQ(record_->roundedPrice, 55);
        }
    // Finite prices are rounded and then held within 32 bits. 4294967296 is 2^32, which would
    // become 0 if only its low 32 bits were kept; it must become INT32_MAX. -2147483648.4 rounds
    // to INT32_MIN, and 2147483646.6 rounds up to INT32_MAX without needing the limit.
    const struct {
        double given;
        int32_t stored;
    } cases[] = {{1e300, INT32_MAX}, {-1e300, INT32_MIN}, {4294967296.0, INT32_MAX}, {-2147483648.4, INT32_MIN},
                 {2147483646.6, INT32_MAX}};
    for (const auto& c : cases) {
        ASSERT_TRUE(wrapper_->setPriceMode(PRICE_MODE_FIXED, c.given)) << c.given;
        EXPECT_EQ(record_->roundedPrice, c.stored) << c.given;
    }
}

// The fixed and the current mode store a price only in the record. The model's price group must
// stay what it was, and neither the model's price nor the record's may turn negative.
TEST_F(PriceModes, FixedPriceNeverBecomesTheOwnDiscount)
{
    ASSERT_TRUE(wrapper_->setPriceMode(PRICE_MODE_FIXED, 1234.5));
    EXPECT_EQ(record_->model->priceGroup(), ownDiscount_);
    EXPECT_GE(record_->model->price(), 0.0);
    EXPECT_GE(record_->price, 0.0);
    ASSERT_TRUE(wrapper_->setPriceMode(PRICE_MODE_CURRENT, 99999));
    EXPECT_EQ(record_->model->priceGroup(), ownDiscount_);
    EXPECT_GE(record_->model->price(), 0.0);
}

TEST_F(PriceModes, ComputedWithoutOptimisationAppraiserIsZero)
{
    record_->roundedPrice = 77;
    // The 1234 is ignored in this mode. Without an appraiser there is nothing to compute from, yet
    // the call succeeds, sets the bit and replaces the old 77 by 0.
    ASSERT_TRUE(wrapper_->setPriceMode(PRICE_MODE_COMPUTED, 1234));
    EXPECT_TRUE(computedBit());
    EXPECT_EQ(record_->roundedPrice, 0);
}

TEST_F(PriceModes, ComputedIsDiscountPlusQualityValueRounded)
{
    QualityAppraiser appraiser;
    SetOptimizationAppraiserValue(&appraiser);
    auto* discount = new ParameterDiscount();
    // Both numbers in the last list are 3, so the expected sum does not depend on which of them is
    // picked.
    discount->add({"*"}, nullptr, nullptr, {1000}, {3, 3});
    SetCurrentParameterDiscount(discount);
    SetParameterDiscountSwitch(true);
    double spread = 0;
    // Whether the discount applies depends on the cut having a spread, so the test asks the model
    // first and expects 1003.4 rounded to 1003, or 1000.4 rounded to 1000.
    const bool hasSpread = record_->model->getValue(PARAMETER_SPREAD, &spread) != 0;

    ASSERT_TRUE(wrapper_->setPriceMode(PRICE_MODE_COMPUTED, 0));
    EXPECT_TRUE(computedBit());
    // 1000.4 + 3 (or + 0 when the cut gives no spread), rounded.
    EXPECT_EQ(record_->roundedPrice, hasSpread ? 1003 : 1000);
    // Computing the price also stores the quality the appraiser selected.
    EXPECT_EQ(record_->preset3, appraiser.selection);

    int kind = 0;
    double value = 0;
    ASSERT_TRUE(wrapper_->getPriceMode(&kind, &value, PRICE_MODE_CURRENT));
    EXPECT_EQ(kind, PRICE_MODE_COMPUTED);
    EXPECT_EQ(value, record_->roundedPrice);
    // The appraiser is a local and is gone before TearDown runs, so the global pointer to it is
    // cleared here.
    SetOptimizationAppraiserValue(nullptr);
}

TEST_F(PriceModes, CurrentKeepsTheComputedBit)
{
    for (bool computed : {false, true}) {
        record_->presetFlags = computed ? 4 : 0;
        ASSERT_TRUE(wrapper_->setPriceMode(PRICE_MODE_CURRENT, 10.49));
        EXPECT_EQ(computedBit(), computed);
        EXPECT_EQ(record_->roundedPrice, 10);
    }
}

TEST_F(PriceModes, OtherKindsAnswerFalseAndChangeNothing)
{
    record_->roundedPrice = 55;
    // The bit starts set so that a refused call that cleared it would be noticed.
    record_->presetFlags = 4;
    const double price = record_->price;
    // None of these is one of the three modes. Both calls must refuse them, with value keeping its
    // -1 and the record its prices and flags.
    for (int kind : {0, 4096, 4100, -4099}) {
        EXPECT_FALSE(wrapper_->setPriceMode(kind, 1.0)) << kind;
        double value = -1;
        EXPECT_FALSE(wrapper_->getPriceMode(nullptr, &value, kind)) << kind;
        EXPECT_EQ(value, -1);
    }
    EXPECT_EQ(record_->roundedPrice, 55);
    EXPECT_EQ(record_->presetFlags, 4);
    EXPECT_EQ(record_->price, price);
}

// ---- Layer wrapper ------------------------------------------------------------------------

TEST(OptimizationLayer, WithoutRecordGetPlanesLeavesTheOutputs)
{
    Held<KavemOptimizationLayer> wrapper(KavemOptimizationLayer::make(nullptr));
    // All eight numbers differ, so a write into either plane, or a swap of the two, would show.
    PLANE first(DEVORU(1, 2, 3), 4);
    PLANE second(DEVORU(5, 6, 7), 8);
    EXPECT_FALSE(wrapper->getPlanes(&first, &second));
    EXPECT_EQ(first.normal.y, 2);
    EXPECT_EQ(first.d, 4);
    EXPECT_EQ(second.normal.z, 7);
    EXPECT_EQ(second.d, 8);
    EXPECT_EQ(wrapper->getKind(), 2);
}

// Reading the planes and writing them back is not a round trip. The get hands out plane2 as first,
// unchanged, and plane1 as second, negated. The set stores second into plane1 as it is and first
// into plane2 negated, so both end up facing the other way.
TEST(OptimizationLayer, GetThenSetNegatesBothPlanes)
{
    auto* layer = new OBJECT_LAYER();
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), -0.25));
    layer->setPlane2(PLANE(DEVORU(0, 1, 0), 0.5));
    Held<KavemOptimizationLayer> wrapper(KavemOptimizationLayer::make(layer));
    PLANE first;
    PLANE second;
    ASSERT_TRUE(wrapper->getPlanes(&first, &second));
    EXPECT_EQ(first.normal.y, 1);
    EXPECT_EQ(first.d, 0.5);
    // plane1 was (0, 0, 1) with d = -0.25. Normal and d change sign together, so it is still the
    // same plane, seen from the other side.
    EXPECT_EQ(second.normal.z, -1);
    EXPECT_EQ(second.d, 0.25);

    wrapper->setPlanes(first, second);
    EXPECT_EQ(layer->plane1.normal.z, -1);
    EXPECT_EQ(layer->plane1.d, 0.25);
    EXPECT_EQ(layer->plane2.normal.y, -1);
    EXPECT_EQ(layer->plane2.d, -0.5);
}

// ---- Solution wrapper ---------------------------------------------------------------------

TEST(OptimizationSolution, DiamondsAndLayersComeAsCopies)
{
    auto* marking = new MARKING();
    marking->addDiamond(NewStoredBrilliant());
    marking->addLayer(new OBJECT_LAYER());
    Held<KavemOptimizationSolution> wrapper(KavemOptimizationSolution::make(marking));
    EXPECT_EQ(wrapper->getDiamondCount(), 1);
    EXPECT_EQ(wrapper->getLayerCount(), 1);

    Held<KavemOptimizationDiamond> diamond(wrapper->getDiamond(0));
    ASSERT_NE(diamond, nullptr);
    // The wrapper holds a copy with the same price of 100, so changing it does not change the
    // marking.
    EXPECT_NE(diamond->getRecord(), marking->getDiamond(0));
    EXPECT_EQ(diamond->getPrice(), 100);
    // Valid indices run from 0 to the count minus 1; one past the end and a negative one both
    // answer null.
    EXPECT_EQ(wrapper->getDiamond(1), nullptr);
    EXPECT_EQ(wrapper->getDiamond(-1), nullptr);
    Held<KavemOptimizationLayer> layer(wrapper->getLayer(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->getRecord(), marking->getLayer(0));
    EXPECT_EQ(wrapper->getLayer(1), nullptr);
}

TEST(OptimizationSolution, ColourWithoutColourOrRecordIsEntry187)
{
    Held<KavemOptimizationSolution> empty(KavemOptimizationSolution::make(nullptr));
    EXPECT_EQ(empty->getColour(), PaletteIndexColour(187));
    EXPECT_EQ(empty->getNumber(), -1);
    int16_t a = 5;
    EXPECT_FALSE(empty->getLayerData(0, &a, &a));

    // A marking with no colour set behaves like no marking at all.
    Held<KavemOptimizationSolution> wrapper(KavemOptimizationSolution::make(new MARKING()));
    EXPECT_EQ(wrapper->getColour(), PaletteIndexColour(187));
    // The colour code sits in bits 1 to 3 of flags, which the mask 0xE picks out. Code 2 is
    // therefore stored as 4 and stands for palette entry 210.
    wrapper->getRecord()->flags = 2 << 1;  // colour code 2
    EXPECT_EQ(wrapper->getColour(), PaletteIndexColour(210));
    wrapper->setColour(PaletteIndexColour(237));
    EXPECT_EQ(wrapper->getColour(), PaletteIndexColour(237));
    // Setting a colour also clears the code, which would otherwise compete with it.
    EXPECT_EQ(wrapper->getRecord()->flags & 0xE, 0u);
}

TEST(OptimizationSolution, LayerDataAndRemoval)
{
    auto* marking = new MARKING();
    marking->addDiamond(NewStoredBrilliant());
    marking->addDiamond(NewStoredBrilliant());
    marking->addLayer(new OBJECT_LAYER());
    marking->addLayer(new OBJECT_LAYER());
    Held<KavemOptimizationSolution> wrapper(KavemOptimizationSolution::make(marking));
    // Goes to the layer at index 1. The two values differ, so swapping them would show.
    wrapper->setLayerData(1, 1, 0);
    wrapper->setNumber(12);
    EXPECT_EQ(wrapper->getNumber(), 12);
    int16_t first = 0;
    int16_t second = 0;
    ASSERT_TRUE(wrapper->getLayerData(1, &first, &second));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The later layer moves down to index 0 and must bring its data along: 1 and 0 are read there
    // afterwards.
    wrapper->removeLayer(0);
    // An index past the end is ignored, and one layer remains.
    wrapper->removeLayer(5);
    EXPECT_EQ(wrapper->getLayerCount(), 1);
    ASSERT_TRUE(wrapper->getLayerData(0, &first, &second));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

}  // namespace

// ---- Cut families and the cutting of a stored diamond -------------------------

namespace {

double TableOf(DIAMOND_PRICE& model)
{
    // Stays 0 if the model writes nothing for id 7.
    double table = 0;
    model.getValueById(7, &table);
    return table;
}

TEST(OptimizationDiamondCutting, QueryFamilyWritesTheStoredModelsRecordsForKindsOneToFive)
{
    Held<KavemOptimizationDiamond> wrapper(KavemOptimizationDiamond::make(NewStoredBrilliant()));
    DIAMOND_PRICE* model = wrapper->getRecord()->model;
    for (int kind = 1; kind <= 5; ++kind) {
        // A new sink for each kind, because its count is compared with the records of that kind
        // alone.
        RECORD_BUFFER_ARRAY sink;
        // The argument is handed on as the sink's writing side.
        ITessimorCompatibleRecordArray_Write* writer = &sink;
        EXPECT_EQ(wrapper->queryFamily(writer, kind), FindObjectsByFamily(nullptr, kind, model)) << kind;
        // With a null writer nothing is written, but the number of records is still returned, so a
        // caller can ask for the count first.
        EXPECT_EQ(sink.count(), wrapper->queryFamily(nullptr, kind)) << kind;
    }
    // Without this the equalities above would also hold if no kind gave any records.
    EXPECT_GT(wrapper->queryFamily(nullptr, 1), 0);
    for (int kind : {0, 6, 7, -1})
        EXPECT_EQ(wrapper->queryFamily(nullptr, kind), 0) << kind;
    Held<KavemOptimizationDiamond> empty(KavemOptimizationDiamond::make(static_cast<DIAMOND_STORAGE*>(nullptr)));
    EXPECT_EQ(empty->queryFamily(nullptr, 1), 0);
}

TEST(OptimizationDiamondCutting, SetCuttingTakesTheModelOfTheRecordsUnderTheObject)
{
    std::unique_ptr<DIAMOND_PRICE> source(MakeDefaultBrilliantModel());
    double table = 0.61;
    // Moves the table away from the default, so that this model can be told from the one already
    // in the wrapper.
    source->setValueById(7, &table);
    source->recalculate();

    OBJECT holder;
    OBJECT unrelated;
    RECORD_OBJECT_ARRAY records;
    // Writes the source model out as records. Linked under the holder, they are all that
    // setCutting gets to rebuild the model from.
    ASSERT_GT(FindObjectsByFamily(&records, 1, source.get()), 0);
    for (RECORD_OBJECT* record : records.objects())
        LinkObjects(&holder, record);
    // An object that is no cut record must not disturb the search.
    LinkObjects(&holder, &unrelated);

    Held<KavemOptimizationDiamond> wrapper(KavemOptimizationDiamond::make(NewStoredBrilliant()));
    DIAMOND_STORAGE* record = wrapper->getRecord();
    const DIAMOND_PRICE* before = record->model;
    // Makes sure the two tables differ at the start; otherwise the comparison after setCutting
    // would prove nothing.
    EXPECT_NE(TableOf(*record->model), table);

    ASSERT_TRUE(wrapper->setCutting(&holder));
    ASSERT_NE(record->model, nullptr);
    EXPECT_NE(record->model, before);
    EXPECT_NEAR(TableOf(*record->model), table, 1e-12);
    EXPECT_EQ(wrapper->getModelMass(), record->model->mass());
    // What the storage keeps beside the model has to follow the new one: the rounded mass, the cut
    // name, and the price, which replaces the 100 set by hand.
    EXPECT_EQ(record->roundedMass, record->model->roundedMass());
    EXPECT_EQ(record->price, record->model->price());
    EXPECT_STREQ(record->getCutName(), record->model->cuttingName());
    UnlinkObjects(&holder, &unrelated);
}

TEST(OptimizationDiamondCutting, SetCuttingWithoutCutRecordsChangesNothing)
{
    Held<KavemOptimizationDiamond> wrapper(KavemOptimizationDiamond::make(NewStoredBrilliant()));
    DIAMOND_PRICE* before = wrapper->getRecord()->model;
    OBJECT bare;
    const unsigned char junk[] = {1, 2, 3};
    // Has the id of a cut record, but its three bytes do not make up a cut, so the record has to
    // be turned down by its contents.
    RECORD_OBJECT broken(CALC_RECORD_ID, junk, sizeof junk);
    LinkObjects(&bare, &broken);
    EXPECT_FALSE(wrapper->setCutting(&bare));
    EXPECT_FALSE(wrapper->setCutting(nullptr));
    // The same pointer, not just an equal model: a failed call must not have replaced the old one.
    EXPECT_EQ(wrapper->getRecord()->model, before);
    UnlinkObjects(&bare, &broken);
    Held<KavemOptimizationDiamond> empty(KavemOptimizationDiamond::make(static_cast<DIAMOND_STORAGE*>(nullptr)));
    EXPECT_FALSE(empty->setCutting(&bare));
}

}  // namespace
