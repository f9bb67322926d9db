// The cut parameter name table and the script names.

#include "document/ParameterNames.h"
#include "glue_vc/PtrArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Checks the cutting parameter name table and the functions that search it. An id may have several
// rows: the lookup gives the first name, the synonym call gives them all in table order, and
// script names come from a separate choice. The table ends at the row with id 0, so 0 can never be
// a real id.
TEST(ParameterNames, TableShape)
{
    int rows = 0;
    while (CuttingParameterNames[rows].id != 0) {
        ++rows;
    }
    EXPECT_EQ(rows, CUTTING_PARAMETER_NAME_COUNT);
    // Rows 83/84 and 181/182 are pinned because the loops below rely on these borders between the
    // groups of names.
    EXPECT_STREQ(CuttingParameterNames[83].name, "DC_StretchZ");
    EXPECT_STREQ(CuttingParameterNames[84].name, "UpAngle");
    EXPECT_STREQ(CuttingParameterNames[181].name, "CrnPaintingNotchSym");
    EXPECT_STREQ(CuttingParameterNames[182].name, "DC_UserParameter");
    // The long names carry descriptions (one excepted), the others none.
    for (int i = 0; i < rows; ++i) {
        const bool described = CuttingParameterNames[i].description != nullptr;
        const bool bezelMin = std::strcmp(CuttingParameterNames[i].name, "DC_GirdleThicknessBezelMin") == 0;
        EXPECT_EQ(described, i < 84 && !bezelMin) << CuttingParameterNames[i].name;
    }
    // The user parameters run 4096 .. 4155 in order.
    for (int i = 182; i < rows; ++i) {
        // Row 182 is id 4096 and row 193 is 4107, so a row inserted or moved in this stretch
        // breaks the sequence.
        EXPECT_EQ(CuttingParameterNames[i].id, 4096 + (i - 182));
    }
    EXPECT_STREQ(CuttingParameterNames[0].description, "diameter of the diamond, mm");
    EXPECT_STREQ(CuttingParameterNames[2].description, "angle;");
}

TEST(ParameterNames, LookupGivesTheFirstName)
{
    struct Case {
        int id;
        int capacity;
        int result;
        const char* text;  // what the buffer holds afterwards
    };
    // "DC_Diameter" has 11 characters and needs 12 bytes with its terminator. Capacity 12 fits; 11
    // and 5 return the needed 12 and leave the buffer alone. An unknown id returns -1, also
    // without writing.
    const Case cases[] = {
        {37, 64, 0, "DC_GirdleThicknessBezel"},
        {1, 64, 0, "DC_Diameter"},
        {1, 12, 0, "DC_Diameter"},
        {1, 11, 12, "untouched"},
        {1, 5, 12, "untouched"},
        {0, 64, -1, "untouched"},
        {5000, 64, -1, "untouched"},
        {4107, 64, 0, "DC_UserParameterPercent1"},
        {45, 64, 0, "H+A"},
    };
    for (const Case& c : cases) {
        // Refilled for each case, so a failed lookup cannot pass on text left by an earlier one.
        char buffer[64] = "untouched";
        EXPECT_EQ(LookupCuttingParameter(buffer, c.capacity, c.id), c.result) << c.id;
        EXPECT_STREQ(buffer, c.text) << c.id;
    }
}

TEST(ParameterNames, SynonymsInTableOrder)
{
    StringArray names;
    StringArray descriptions;
    // Both arrays grow in step, one entry per synonym; a row without a description adds an empty
    // string so that the indexes keep matching.
    EXPECT_EQ(CuttingParameterSynonyms(&names, &descriptions, 43), 3);
    ASSERT_EQ(names.getCount(), 3);
    EXPECT_STREQ(names.getString(0), "DC_CrownAngle_CrownHeight_Fixed");
    EXPECT_STREQ(names.getString(1), "DC_CrownAngle");
    EXPECT_STREQ(names.getString(2), "UpAngle_uHFix");
    EXPECT_STREQ(descriptions.getString(2), "");
    EXPECT_STRNE(descriptions.getString(0), "");

    // With both arrays null the call only counts.
    EXPECT_EQ(CuttingParameterSynonyms(nullptr, nullptr, 37), 3);
    EXPECT_EQ(CuttingParameterSynonyms(&names, nullptr, 999), 0);
    // An unknown id neither adds names nor clears the three already there.
    EXPECT_EQ(names.getCount(), 3);
}

TEST(ParameterNames, ScriptNames)
{
    struct Case {
        int id;
        const char* name;
    };
    // Id 43 gives its last synonym here, not the first as the lookup does, and id 1 has a table
    // name but no script name.
    const Case cases[] = {{3, "UpAngle"},  {43, "UpAngle_uHFix"}, {45, "H+A"},     {37, "GirdleHeight_GIA"},
                          {40, "Culet"},   {48, "DownHeight_GIA_giFix"},          {1, nullptr},
                          {52, nullptr},   {0, nullptr}};
    for (const Case& c : cases) {
        const char* name = ParameterScriptName(c.id);
        if (c.name) {
            EXPECT_STREQ(name, c.name) << c.id;
        } else {
            EXPECT_EQ(name, nullptr) << c.id;
        }
    }
}
