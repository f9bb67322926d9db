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

// Kinds of the grading interface that the parameter and grid appraisers
// answer.
enum : int {
    KIND_CUT_SELECTION = 3,
    KIND_COLOUR = 8,
    KIND_GRADE = 9,
    KIND_SECONDARY = 10,
    KIND_PRIMARY = 11,
    KIND_QUALITY_NAME = 12,
    KIND_LABEL = 13,
    KIND_OVERALL = 14,  // the grid appraiser's exact grid grade
    KIND_DIRECTION = 17,
    KIND_IMPROVE = 18,
    KIND_ASSOCIATED = 19,
    KIND_NEIGHBOURS = 20,
    KIND_FREE_NEIGHBOURS = 21,
    KIND_APPLY_NEIGHBOUR = 22,
    KIND_NEIGHBOUR_QUALITY = 23,
    // Fixed-cut sets through queryExtra with a FIXED_CUT_QUERY: select in
    // the vorn set, Set1 or Set2; release, apply or group of choice on the
    // list that selected; Set1 filled with default variants when empty.
    KIND_SET_VORN = 24,
    KIND_SET_RELEASE = 25,
    KIND_SET_APPLY = 26,
    KIND_SET_GROUP = 27,
    KIND_SET_1 = 28,
    KIND_SET_2 = 29,
    KIND_SET_FILL = 30,
    KIND_GRADE_ALL = 34,
    KIND_NO_ANSWER = 38,
};

// The text of a cut-quality selection: "Fixed" (0), "Auto" (1), else
// name(value - 1) for 2 .. qualityCount; false beyond.
template <class NAME>
bool CutSelectionText(const char*& out, int value, int qualityCount, NAME name)
{
    if (value == 0) {
        out = "Fixed";
    } else if (value == 1) {
        out = "Auto";
    } else if (value >= 2 && value <= qualityCount) {
        out = name(value - 1);
    } else {
        return false;
    }
    return true;
}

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
