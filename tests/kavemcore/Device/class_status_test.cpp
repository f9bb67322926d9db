// The console command that changes the class flags of registered types.

#include "document/TypeRegistry.h"
#include "mainlib/Console.h"

#include <gtest/gtest.h>

namespace {

class ClassStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearObjectTypes();
        RegisterObjectType(nullptr, 0x0701, "Defect", 0);
        RegisterObjectTypeEx(nullptr, 0x0702, "DEFECT", 0, TYPE_READ);
        RegisterObjectType(nullptr, 0x0703, "Other", 0);
    }
    void TearDown() override { ClearObjectTypes(); }
};

TEST_F(ClassStatus, LettersAfterAMinusClearAndOthersSet)
{
    RunCommandLine("ChangeClassStatus defect -w", 0);
    EXPECT_EQ(IsWritableType(0x0701), 0);
    EXPECT_EQ(IsClearedType(0x0701), 1);
    EXPECT_STREQ(GetTypeName(0x0701), "Defect");
    EXPECT_EQ(IsWritableType(0x0703), 0x0703);  // another class

    RunCommandLine("ChangeClassStatus Defect -Rx", 0);
    EXPECT_STREQ(GetTypeName(0x0701), "Unknown object");
    EXPECT_STREQ(GetTypeName(0x0702), "Unknown object");
    EXPECT_EQ(IsClearedType(0x0701), 1);

    // A plus sign, or none, sets the letters given.
    RunCommandLine("ChangeClassStatus DEFECT +rc", 0);
    EXPECT_STREQ(GetTypeName(0x0702), "DEFECT");
    EXPECT_EQ(IsClearedType(0x0702), 1);
    EXPECT_EQ(IsWritableType(0x0702), 0);
    RunCommandLine("ChangeClassStatus Defect W", 0);
    EXPECT_EQ(IsWritableType(0x0702), 0x0702);

    RunCommandLine("ChangeClassStatus Nothing -rwc", 0);
    EXPECT_EQ(IsWritableType(0x0703), 0x0703);
}

}  // namespace
