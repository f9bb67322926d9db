// The program object, the program list's name look-up and the trimming of
// trailing blanks.

#include "Marking/programs/FullOptimizationMethod.h"
#include "glue_vc/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace full_optimization_method_test {

TEST(FullOptimizationMethod, IsANamedProgramWhoseKindIsTheLowOptionBits)
{
    FULL_OPTIMIZATION_METHOD method;
    EXPECT_EQ(method.getType(), 0x1805);
    EXPECT_STREQ(method.getName(), "Full optimization");
    EXPECT_STREQ(method.getTypeName(), "FULL_OPTIMIZATION_METHOD");
    EXPECT_EQ(IsFullOptimizationMethod(&method), 1);
    method.options = 0x1Bu;
    EXPECT_EQ(method.methodKind(), 3);
    method.setName("All-in-one");
    std::unique_ptr<OPTIMIZATION_METHOD> copy(method.clone());
    ASSERT_EQ(copy->getType(), 0x1805);
    EXPECT_STREQ(copy->getName(), "All-in-one");
    EXPECT_EQ(static_cast<FULL_OPTIMIZATION_METHOD*>(copy.get())->options, 0x1Bu);
}

TEST(FullOptimizationMethod, TheLookUpMatchesNamesExactlyAndSkipsOtherMethods)
{
    FULL_OPTIMIZATION_METHOD first, unnamed, second;
    first.setName("Standard");
    unnamed.setName(nullptr);
    second.setName("Fast");
    OPTIMIZATION_METHOD plain;
    plain.setName("Plain");
    for (OBJECT* o : {static_cast<OBJECT*>(&first), static_cast<OBJECT*>(&unnamed), static_cast<OBJECT*>(&second),
                      static_cast<OBJECT*>(&plain)}) {
        LinkObjects(&ProgramList(), o);
    }
    EXPECT_EQ(FindMethodByName("Standard"), &first);
    EXPECT_EQ(FindMethodByName("Fast"), &second);
    EXPECT_EQ(FindMethodByName("standard"), nullptr);  // case counts
    EXPECT_EQ(FindMethodByName("Plain"), nullptr);     // not a program
    EXPECT_EQ(FindMethodByName(nullptr), nullptr);
    EXPECT_EQ(FindMethodByName(""), nullptr);
}

TEST(TrimTrailingSpaces, RemovesOnlyTheTrailingBlanks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"name  ", "name"}, {"  name", "  name"}, {"a b \t ", "a b"}, {"   ", ""}, {"", ""}};
    for (const auto& [in, out] : cases) {
        std::string text = in;
        TrimTrailingSpaces(text.data());
        EXPECT_STREQ(text.c_str(), out) << '"' << in << '"';
    }
    TrimTrailingSpaces(nullptr);
}

}  // namespace full_optimization_method_test
