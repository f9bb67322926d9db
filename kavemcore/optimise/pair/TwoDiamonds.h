#pragma once
// The two-diamond optimiser's view of its two cut models: the callback
// interface it calls (profiles, geometry, prices, the variants it finds),
// the engine's implementation over two parametric diamonds, and a
// parametric diamond with at most one parameter moved linearly between two
// values.
//
// The answer blocks hold pointer-sized counts and arrays that the
// evaluator allocates with new[] and the caller frees with delete[].

#include "KavemApi.h"
#include "Geometry/base/List.h"
#include "devoru/Devoru.h"
#include "document/DiamondPrice.h"
#include "optimise/ParametricModel.h"

#include <cstdint>

class AppraisalBySizeTable;
class AppraisalBySizeTable2;

// Profiles at position 0 and their change to position 1: count pairs
// (radius, height) each.
struct TWO_DIAMONDS_PROFILES {
    intptr_t count1, count2;
    double* profile1;
    double* profile2;
    double* change1;
    double* change2;
};

// Vertices (DEVORUs) and side planes (normal and offset, four doubles) in
// the models' own frames; model 1 point-reflected.
struct TWO_DIAMONDS_GEOMETRY {
    intptr_t symmetry1, symmetry2;
    intptr_t vertexCount1, vertexCount2;
    intptr_t sideCount1, sideCount2;
    DEVORU* vertices1;
    DEVORU* vertices2;
    double* sidePlanes1;
    double* sidePlanes2;
};

// Profiles in their current state and their lines (nx, ny, d), inside where
// nx r + ny h + d <= 0.
struct TWO_DIAMONDS_PROFILE_LINES {
    intptr_t count1, count2;
    intptr_t lineCount1, lineCount2;
    double* profile1;
    double* profile2;
    double* lines1;
    double* lines2;
};

// Frees the arrays of a block and clears it.
KAVEM_API void FreeTwoDiamondsBlock(TWO_DIAMONDS_PROFILES& block);
KAVEM_API void FreeTwoDiamondsBlock(TWO_DIAMONDS_GEOMETRY& block);
KAVEM_API void FreeTwoDiamondsBlock(TWO_DIAMONDS_PROFILE_LINES& block);

// The callback interface of the two-diamond optimiser (operations in this
// order).
class KAVEM_API TWO_DIAMONDS_INFO {
public:
    virtual ~TWO_DIAMONDS_INFO() = default;
    virtual int hasParameter() = 0;
    virtual bool getProfiles(TWO_DIAMONDS_PROFILES* block) = 0;
    virtual bool getGeometry(TWO_DIAMONDS_GEOMETRY* block) = 0;
    virtual bool getProfileLines(TWO_DIAMONDS_PROFILE_LINES* block) = 0;
    // 1: the optimiser may stop; 0: go on.
    virtual uint8_t addVariant(const BASIS* placement1, const BASIS* placement2, double slabPosition,
                               const double* t1, const double* t2) = 0;
    virtual double variantValue(const double* s1, const double* s2, const double* t1, const double* t2) = 0;
    virtual uint8_t stopRequested() = 0;
    virtual int reserved() { return 0; }
    virtual uint8_t getKind() = 0;
};

// A cut whose parameter parameterId (0: none) moves from value0 at
// position 0 to value1 at position 1. The model stays the caller's.
class KAVEM_API ONE_PARAMETER_DIAMOND : public PARAMETRIC_DIAMOND {
public:
    ONE_PARAMETER_DIAMOND(DIAMOND_PRICE* model, int parameterId, double value0, double value1);
    ONE_PARAMETER_DIAMOND(const ONE_PARAMETER_DIAMOND&) = delete;
    ONE_PARAMETER_DIAMOND& operator=(const ONE_PARAMETER_DIAMOND&) = delete;
    ~ONE_PARAMETER_DIAMOND() override;

    // Sets the parameter at position t[0]: 1, or 0 without a parameter or
    // when the model refuses the value.
    int setParameters(const double* t) override;
    int setParametersAgain(const double* t) override { return setParameters(t); }
    int parameterCount() const override { return parameterId > 0 ? 1 : 0; }
    // The size-table price of mass(t, s).
    double evaluate(const double* t, double s) override;
    // (mass0 + (mass1 - mass0) t) s^3, or mass0 s^3 without a parameter.
    double evaluateMass(const double* t, double s) override;

    DIAMOND_PRICE* model;
    int parameterId;
    double value0, value1;
    double mass0 = 0, mass1 = 0;
    AppraisalBySizeTable2* sizeTable = nullptr;
};

// Mass and price of one diamond by scale and parameter position.
class KAVEM_API DIAMOND_VALUE_CURVE {
public:
    DIAMOND_VALUE_CURVE(PARAMETRIC_DIAMOND& diamond, double crystalScale);
    DIAMOND_VALUE_CURVE(const DIAMOND_VALUE_CURVE&) = delete;
    DIAMOND_VALUE_CURVE& operator=(const DIAMOND_VALUE_CURVE&) = delete;
    ~DIAMOND_VALUE_CURVE();

    // (m0 + t (c2 t + c1)) s^3; without a parameter m0 s^3.
    double massAt(double s, double t) const;
    // The size-table price of mass m.
    double priceAt(double m);
    // The price of the model's frozen copy at mass m.
    double priceByModel(double m);

    double m0 = 0, c1 = 0, c2 = 0;
    DIAMOND_COPY* modelCopy = nullptr;  // null when the diamond has no cut
    AppraisalBySizeTable2* sizeTable = nullptr;
    uint8_t hasParameter = 0;
};

class KAVEM_API TWO_DIAMONDS_VARIANT : public LIST_ITEM {
public:
    BASIS placement1, placement2;
    double t1 = 0, t2 = 0;
    double mass1 = 0, mass2 = 0;
    double price1 = 0, price2 = 0;
    double slabPosition = 0;
};

// The engine's answers to the two-diamond optimiser over two parametric
// diamonds, which stay the caller's. kind 1 searches by profiles, 0 by
// vertices and side planes.
class KAVEM_API TWO_DIAMONDS_EVALUATOR : public TWO_DIAMONDS_INFO {
public:
    TWO_DIAMONDS_EVALUATOR(double crystalScale, PARAMETRIC_DIAMOND* diamond1, PARAMETRIC_DIAMOND* diamond2, int kind,
                           int parameterFlag);
    TWO_DIAMONDS_EVALUATOR(const TWO_DIAMONDS_EVALUATOR&) = delete;
    TWO_DIAMONDS_EVALUATOR& operator=(const TWO_DIAMONDS_EVALUATOR&) = delete;
    ~TWO_DIAMONDS_EVALUATOR() override;

    int hasParameter() override { return parameterFlag; }
    // Both diamonds are left at position 0.
    bool getProfiles(TWO_DIAMONDS_PROFILES* block) override;
    bool getGeometry(TWO_DIAMONDS_GEOMETRY* block) override;
    bool getProfileLines(TWO_DIAMONDS_PROFILE_LINES* block) override;
    uint8_t addVariant(const BASIS* placement1, const BASIS* placement2, double slabPosition, const double* t1,
                       const double* t2) override;
    double variantValue(const double* s1, const double* s2, const double* t1, const double* t2) override;
    uint8_t stopRequested() override { return stopFlag; }
    uint8_t getKind() override { return kind; }

    // The price-step test: 1 when the split is good enough, 0 when moving
    // mass onto the smaller stone's next price step gains 1.5 % or more.
    int isGoodEnough(double s1, double s2, const double* t1, const double* t2);

    AppraisalBySizeTable* sizeTable1 = nullptr;
    AppraisalBySizeTable* sizeTable2 = nullptr;
    DIAMOND_VALUE_CURVE* curve1 = nullptr;
    DIAMOND_VALUE_CURVE* curve2 = nullptr;
    PARAMETRIC_DIAMOND* diamond1;
    PARAMETRIC_DIAMOND* diamond2;
    uint8_t kind;
    uint8_t parameterFlag;
    uint8_t stopFlag = 0;
    LIST variants;  // TWO_DIAMONDS_VARIANT, in the order reported
};

// The variants reported before the evaluator always lets the search stop.
inline constexpr uint32_t kTwoDiamondsVariantLimit = 10;
// Stored placement scales are at least this.
inline constexpr double kTwoDiamondsLeastScale = 1e-10;

// The model's ring profile: (radius, height) per ring ordered by height
// (equal heights keep their order), closed by radius-0 ends. 1 with a new
// array of count pairs; 0 (count 0, pairs null) without a ring list.
KAVEM_API int ModelProfile(DIAMOND_PRICE* model, int& count, double*& pairs);
// The count - 1 lines through consecutive points as a new array of
// triples; a point repeating the one before it is dropped first, so
// lineCount may be smaller.
KAVEM_API void ProfileSegmentLines(int count, const double* pairs, int& lineCount, double*& lines);
// Vertices times factor and the side planes of the model so scaled (same
// inside) as new arrays.
KAVEM_API void ScaledModelGeometry(const DIAMOND_PRICE& model, int& vertexCount, DEVORU*& vertices, int& sideCount,
                                   double*& sidePlanes, double factor);
// The symmetry order about the axis; 1 when the model does not tell.
KAVEM_API int ModelSymmetryOrder(DIAMOND_PRICE* model);
