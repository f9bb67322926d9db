#pragma once
// The per-diamond grade records: one record per diamond and appraiser,
// attached to the diamond under the appraiser number (value4) and stored
// with it. Type codes:
//   1  text appraiser: colour, clarity, appraiser number, cut quality; get
//      and set by key are refused (the values are read directly)
//   2  diamond appraiser seen as a parameter appraiser: three values and
//      the appraiser identifier (number + 0x10000); get and set by key
//      refused
//   3  CCF appraiser: colour, clarity, fluorescence, cut quality, appraiser
//      number, keyed 1, 2, 5, 3, 4
//   5  parameter appraisers: cut quality, appraiser number, keyed 3, 4

#include "KavemApi.h"
#include "Geometry/QualityCodes.h"

enum : int {
    GRADE_RECORD_TEXT = 1,
    GRADE_RECORD_LINKED = 2,
    GRADE_RECORD_CCF = 3,
    GRADE_RECORD_CUT = 5,
};

class TextGradeRecord final : public QUALITY_CODES {
public:
    TextGradeRecord() = default;
    QUALITY_CODES* clone() const override;
    // The appraiser number (the third value).
    int value4() const override;
    int typeCode() const override { return GRADE_RECORD_TEXT; }
    bool isType(int t) const override { return t == GRADE_RECORD_TEXT; }
    int count() const override { return 4; }
    int position(int key) const override;

private:
    TextGradeRecord(const TextGradeRecord&) = default;
};

class LinkedGradeRecord final : public QUALITY_CODES {
public:
    LinkedGradeRecord() = default;
    QUALITY_CODES* clone() const override;
    // The appraiser identifier (the fourth value).
    int value4() const override;
    int typeCode() const override { return GRADE_RECORD_LINKED; }
    bool isType(int t) const override { return t == GRADE_RECORD_LINKED; }
    int count() const override { return 4; }
    int position(int key) const override;

private:
    LinkedGradeRecord(const LinkedGradeRecord&) = default;
};

class CcfGradeRecord final : public QUALITY_CODES {
public:
    CcfGradeRecord() = default;
    QUALITY_CODES* clone() const override;
    int typeCode() const override { return GRADE_RECORD_CCF; }
    bool isType(int t) const override { return t == GRADE_RECORD_CCF; }
    int count() const override { return 5; }
    int position(int key) const override;

private:
    CcfGradeRecord(const CcfGradeRecord&) = default;
};

class CutGradeRecord final : public QUALITY_CODES {
public:
    CutGradeRecord() = default;
    QUALITY_CODES* clone() const override;
    int typeCode() const override { return GRADE_RECORD_CUT; }
    bool isType(int t) const override { return t == GRADE_RECORD_CUT; }
    int count() const override { return 2; }
    int position(int key) const override;

private:
    CutGradeRecord(const CutGradeRecord&) = default;
};

// An empty record (no values yet) of type 1, 2, 3 or 5; null for any
// other type.
KAVEM_API QUALITY_CODES* MakeGradeRecord(int type);
