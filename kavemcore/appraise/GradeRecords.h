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

class DIAMOND_PRICE;
class DiamondAppraiser;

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

// The diamond's grade record under key when it holds values and is of
// that type; otherwise a new record of that type holding the fresh values
// (count() of them, the key among them) is attached in its place and
// answered. Null for a null diamond, an unknown type or fresh values whose
// key differs from key.
KAVEM_API QUALITY_CODES* GradeRecordOf(DIAMOND_PRICE* diamond, int key, int type, const int32_t* fresh);
// Type 1 under the appraiser number; fresh: colour 4, clarity 4, cut
// quality 2.
KAVEM_API QUALITY_CODES* TextGradeRecordOf(DIAMOND_PRICE* diamond, int number);
// Type 3 under the appraiser number; fresh: the mass group's default
// colour, clarity and fluorescence, cut quality 2.
KAVEM_API QUALITY_CODES* CcfGradeRecordOf(DIAMOND_PRICE* diamond, int number, int colour, int clarity,
                                          int fluorescence);

// --- Clarity groups of a diamond appraiser, kept per defect in a type-2
// record (three group indexes and the appraiser identifier).

// first = 0; last = the appraiser's clarity count at 1 carat (option count
// of kind 2), 0 when the query fails or there is no appraiser.
KAVEM_API void AppraiserGroupRange(DiamondAppraiser* appraiser, int& first, int& last);
// Name of clarity group index (1-based, as the appraiser numbers its
// clarities) at 1 carat; null when none.
KAVEM_API const char* AppraiserGroupName(DiamondAppraiser* appraiser, int group);
// The appraiser's default group: its kind-15 count, else its kind-2 count,
// else 0.
KAVEM_API int AppraiserDefaultGroup(DiamondAppraiser* appraiser);
// A new type-2 record whose three group indexes are the default group and
// whose key is DiamondAppraiserId; null for a null appraiser.
KAVEM_API QUALITY_CODES* MakeDefaultGroupRecord(DiamondAppraiser* appraiser);
// Copies the three group indexes of a type-2 record and answers 1; 0 (the
// outputs untouched) for a null record, another type or a record without
// values.
KAVEM_API int AppraiserGroupValues(DiamondAppraiser* appraiser, QUALITY_CODES* record, int& a, int& b, int& c);
// Stores three group indexes into a type-2 record (the key kept, 0 while
// it had no values); other records are left alone.
KAVEM_API void SetGroupRecordValues(QUALITY_CODES* record, int a, int b, int c);
