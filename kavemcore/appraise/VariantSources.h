#pragma once
// Whole variants of a diamond for the vorn search: how many there are,
// applying one, and when the search tries them. The appraiser's source
// enumerates them through the parameter appraiser's set queries, or hands
// every question to a forms list the caller supplied.

#include "KavemApi.h"
#include "appraise/CuttingPresets.h"

#include <cstdint>

class DIAMOND_PRICE;
class GradingObject;

// When the search tries the variants (kind()).
enum : int {
    VARIANTS_AFTER_FIRST_GROWTH = 1,
    VARIANTS_AFTER_EVERY_ROUND = 2,
    VARIANTS_AT_THE_END = 3,
};

class KAVEM_API VariantSource {
public:
    VariantSource() = default;
    VariantSource(const VariantSource&) = delete;
    VariantSource& operator=(const VariantSource&) = delete;
    virtual ~VariantSource() = default;

    virtual int32_t count() = 0;
    // True when the diamond was changed to the variant.
    virtual bool apply(DIAMOND_PRICE* diamond, int index) = 0;
    virtual int32_t kind() = 0;
    // The variants for the class limit; null when none.
    virtual VariantSource* active(int classLimit) = 0;
};

class KAVEM_API AppraiserVariantSource final : public VariantSource {
public:
    // With forms every call goes to it; else the appraiser is asked to begin
    // the enumeration for the diamond (query 24), ended on destruction
    // (query 25) when it accepted.
    AppraiserVariantSource(VariantSource* forms, GradingObject* appraiser, DIAMOND_PRICE* diamond, int classLimit);
    // Closed until open().
    AppraiserVariantSource() : AppraiserVariantSource(nullptr, nullptr, nullptr, 0) {}
    ~AppraiserVariantSource() override;

    // The placement runs' form: asks the appraiser to begin the variants of
    // the class for object with command (24 for the placement runs, 29 for
    // the optimiser input); open when it answers non-zero, and then of kind
    // VARIANTS_AFTER_FIRST_GROWTH. A source already open is released first.
    bool open(GradingObject* appraiser, DIAMOND_PRICE* object, int classLimit, int command);
    // Ends an accepted enumeration (query 25) once; the source is closed.
    void release();

    int32_t count() override;
    bool apply(DIAMOND_PRICE* diamond, int index) override;
    // The forms list's kind; for the enumeration alone 0 (never tried),
    // or VARIANTS_AFTER_FIRST_GROWTH while open through open().
    int32_t kind() override;
    VariantSource* active(int classLimit) override;

    bool began() const { return began_; }

private:
    VariantSource* forms_;  // not owned
    FIXED_CUT_QUERY request_;  // group: the class limit; chosen: the index; matchCount: the count
    double factor_ = 2.05;
    GradingObject* appraiser_;
    DIAMOND_PRICE* diamond_;
    int32_t classLimit_;
    bool began_ = false;
    int32_t openKind_ = 0;
};

// The grade-variant source of the placement runs is this class.
using GradeVariantSource = AppraiserVariantSource;
