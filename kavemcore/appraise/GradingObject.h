#pragma once
// The interface of the appraisers that grade a cut diamond by its cut
// parameters (parameter and grid appraisers, and the parameter face of a
// diamond appraiser). Kind numbers are those of DIAMOND_GRADE_KIND.
//
// Queries answer 0 when they have no answer and leave the output as it
// was, otherwise non-zero.

#include "KavemApi.h"

#include <cstdint>

class DIAMOND_PRICE;
class QUALITY_BOUNDS_TABLE;

// Option codes of setOption and getOption.
enum : int {
    GRADING_OPTION_RECORD = 32,  // the value is a GRADING_OPTION record
    GRADING_OPTION_FLAG = 33,    // the flag of option 87, through code 32
};

// The record of option code 32.
struct GRADING_OPTION {
    int32_t option;
    int32_t flag;
};

class KAVEM_API GradingObject {
public:
    GradingObject() = default;
    GradingObject(const GradingObject&) = delete;
    GradingObject& operator=(const GradingObject&) = delete;

    // Text of a kind for the diamond (the appraiser keeps the text).
    virtual int valueText(const char*& out, int kind, DIAMOND_PRICE* diamond) = 0;
    virtual int query(int& inout, int kind, DIAMOND_PRICE* diamond) = 0;
    virtual int queryExtra(void* record, int kind, DIAMOND_PRICE* diamond) = 0;
    virtual int assign(int value, int kind, DIAMOND_PRICE* diamond) = 0;
    virtual int info(int& inout, int kind, DIAMOND_PRICE* diamond) = 0;
    // Text of a kind at a mass for a value (quality names, labels).
    virtual int text(const char*& out, int kind, double mass, int value) = 0;
    virtual double qualityValue(int index) = 0;
    virtual int id() = 0;
    virtual const char* title() = 0;
    // The grade table for the diamond; never null.
    virtual QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE* diamond) = 0;
    // The outside grading object behind the appraiser; null for others.
    virtual void* reservedA() = 0;
    // 1 when the appraiser has tables.
    virtual int reservedB() = 0;
    virtual ~GradingObject();
    // Code 33 becomes this object's setOption of code 32 with the record
    // {87, value}; other codes fail (false).
    virtual bool setOption(intptr_t value, int code);
    // Code 33 reads the flag of that record through getOption of code 32
    // into *(int32_t*) out; other codes fail (false).
    virtual bool getOption(void* out, int code);
    // Start models of the appraiser; the base has none.
    virtual int startDiamondCount();
    // Rebuilds the tables relative to a start model; the base fails (0).
    virtual int setStartDiamond(DIAMOND_PRICE* diamond);
    // The grade table registered for the diamond's cutting, no fallback.
    virtual QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE* diamond) = 0;

private:
    int32_t reserved_ = 0;
};
