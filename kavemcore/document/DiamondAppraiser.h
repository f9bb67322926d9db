#pragma once
// A diamond appraiser grades and prices one diamond model. Every appraiser
// registers itself in the appraiser registry on construction (and becomes
// the current one) and removes itself on destruction.
//
// A kind selects the graded attribute (DIAMOND_GRADE_KIND). A diamond may
// be null where an operation says so.

#include "KavemApi.h"
#include "document/DiamondPrice.h"

class DIAMOND_PRICE;
class QUALITY_BOUNDS_TABLE;
class DiamondAppraiser;

// The appraiser registry's removal, which the destructor calls.
KAVEM_API void DeregisterDiamondAppraiser(DiamondAppraiser* appraiser);
// glue_vc/Numbers.h, declared alone: its other names clash in callers.
KAVEM_API double TruncToZero(double x);

// Grade kinds of the appraiser interface.
enum DIAMOND_GRADE_KIND : int {
    GRADE_COLOUR = 1,           // 1-based index into the mass group's colours
    GRADE_CLARITY = 2,          // 1-based index into the clarities
    GRADE_CUT_QUALITY = 3,      // 0 "Fixed", 1 "Auto", k >= 2 quality level k - 1
    GRADE_APPRAISER = 4,        // the appraiser number stored in a grade record
    GRADE_FLUORESCENCE = 5,     // 1-based index
    GRADE_PARAMETER_SET = 6,    // selected parameter set of the diamond's cutting
    GRADE_APPLY_SET = 7,        // apply parameter set number value (set only)
    GRADE_QUALITY_COLOUR = 8,   // palette colour of quality level value
    GRADE_CUT_FROM_TABLE = 9,   // cut quality from the grade table of the cutting
    GRADE_SECONDARY_PARAMETER = 10,
    GRADE_PRIMARY_PARAMETER = 11,
    GRADE_CUTTING_NAME = 12,    // name of the cutting with index value (option text only)
    GRADE_CLARITY_BOUND = 15,   // clarity bound for optimisation
    GRADE_PLACEHOLDER = 16,     // non-zero for a built-in placeholder appraiser
    GRADE_CUT_FROM_TABLE_FIRST_MODE = 34,
};

// Bit that marks a diamond appraiser's number among parameter appraisers.
constexpr int DIAMOND_APPRAISER_ID_BIT = 0x10000;

class KAVEM_API DiamondAppraiser {
public:
    DiamondAppraiser(const DiamondAppraiser&) = delete;
    DiamondAppraiser& operator=(const DiamondAppraiser&) = delete;

    // Text of the diamond's current grade of that kind (the appraiser
    // keeps the text); 0 when not answered.
    virtual int gradeText(const char*& out, int kind, DIAMOND_PRICE* diamond) = 0;
    // Numeric value of that kind; 0 when the kind is not supported.
    virtual int gradeValue(int& out, int kind, DIAMOND_PRICE* diamond) = 0;
    // Finds the option with that text (case-sensitive) and stores its index
    // as the diamond's grade.
    virtual int setGradeByText(const char* text, int kind, DIAMOND_PRICE* diamond) = 0;
    virtual int setGradeValue(int value, int kind, DIAMOND_PRICE* diamond) = 0;
    // Options of that kind at the diamond's mass (1 carat for null).
    virtual int optionCount(int& count, int kind, DIAMOND_PRICE* diamond) = 0;
    // Text of option index of that kind at a mass; the base answers 0
    // (unsupported).
    virtual int optionText(const char*&, int, double, int) { return 0; }
    // Removes the appraiser from the registry.
    virtual ~DiamondAppraiser() { DeregisterDiamondAppraiser(this); }
    // Total price: pricePerCarat x rounded mass x 100 + 0.5, truncated
    // toward zero, x 0.01; 0 for a null diamond.
    virtual double price(DIAMOND_PRICE* diamond)
    {
        if (!diamond)
            return 0;
        return TruncToZero(pricePerCarat(diamond) * diamond->roundedMass() * 100 + 0.5) * 0.01;
    }
    virtual double pricePerCarat(DIAMOND_PRICE* diamond) = 0;
    // Number attached to a cut-quality level.
    virtual double qualityValue(int index) = 0;
    // Discount in percent for the diamond's cut.
    virtual int cutDiscount(DIAMOND_PRICE* diamond) = 0;
    // Name of a cut-quality level; out-of-range indexes give level 0.
    virtual const char* qualityName(int index) = 0;
    // The grade table of the diamond's cutting, or a default table.
    virtual QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE* diamond) = 0;
    // The appraiser's number (the serial number of its file).
    virtual int id() = 0;
    virtual const char* name() = 0;

protected:
    // Registers the appraiser: it is appended and becomes the current one.
    DiamondAppraiser();
};
// Every virtual function is inline, so the type information is made where
// it is used and code below the registry can check an appraiser's type
// without linking it.

// id() with DIAMOND_APPRAISER_ID_BIT added.
inline int DiamondAppraiserId(DiamondAppraiser& appraiser)
{
    return appraiser.id() + DIAMOND_APPRAISER_ID_BIT;
}
