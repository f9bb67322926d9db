/*
 * Checks the short and long names that cut kind numbers get, including numbers without a long
 * name, and the name given for a null polyhedron.
 */
#include "report/CutKinds.h"

#include <gtest/gtest.h>

#include <string>

TEST(CutKinds, ShortAndLongNames)
{
    struct Case {
        int kind;
        const char* shortName;
        const char* longName;  // null: none
    } cases[] = {
        {0, "Unknown", "Unknown"},
        {1, "RBC", "Brilliant"},
        {3, "Unknown", "Pyramid"},
        {5, "Marquis", "Marquise"},
        {7, "Unknown", "Step Cut"},
        {8, "Unknown", nullptr},
        {9, "StepCut", "Step Cut"},
        {10, "Unknown", "Princess"},
        {11, "Unknown", nullptr},
        {12, "Unknown", "AsianRound"},
        {13, "Unknown", "Rough"},
        {14, "Triangle StepCut", "Triangle"},
        {17, "Square Radiant", "Square Radiant"},
        {19, "Unknown", nullptr},
        {20, "Square StepCut", "Square StepCut"},
        {21, "Unknown", nullptr},
        {-1, "Unknown", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_STREQ(CutKindShortName(c.kind), c.shortName);
        // The marker text shows that a kind without a long name, such as 8, makes the call return
        // false and leaves the caller's pointer as it was, so a caller can set a default
        // beforehand.
        const char* out = "kept";
        EXPECT_EQ(CutKindLongName(out, c.kind), c.longName != nullptr);
        EXPECT_STREQ(out, c.longName ? c.longName : "kept");
    }
    EXPECT_STREQ(CutKindNameOfPolyhedron(nullptr), "Unknown");
}
