// Observer lists and typed property sets.

#include "document/PropertySet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

TEST(ConvertPropertyValue, TableOfPairs)
{
    const int truth = 1, number = -7;
    const float real = 2.5f;
    const double precise = -2.7;
    int i = 99;
    EXPECT_EQ(ConvertPropertyValue(&i, PROPERTY_INT, &precise, PROPERTY_DOUBLE), 0);
    EXPECT_EQ(i, -2);  // toward zero
    EXPECT_EQ(ConvertPropertyValue(&i, PROPERTY_BOOL, &number, PROPERTY_INT), 0);
    EXPECT_EQ(i, 1);
    double d = 0;
    EXPECT_EQ(ConvertPropertyValue(&d, PROPERTY_DOUBLE, &number, PROPERTY_INT), 0);
    EXPECT_EQ(d, -7.0);
    EXPECT_EQ(ConvertPropertyValue(&d, PROPERTY_DOUBLE, &real, PROPERTY_FLOAT), 0);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(ConvertPropertyValue(&d, PROPERTY_DOUBLE, &truth, PROPERTY_BOOL), 0);
    EXPECT_EQ(d, 1.0);

    // Pairs that do not convert leave the destination alone.
    void* pointer = &i;
    const char* text = "x";
    i = 5;
    EXPECT_EQ(ConvertPropertyValue(&i, PROPERTY_INT, &text, PROPERTY_TEXT), 1);
    EXPECT_EQ(ConvertPropertyValue(&i, PROPERTY_INT, &pointer, PROPERTY_POINTER), 1);
    EXPECT_EQ(ConvertPropertyValue(&pointer, PROPERTY_POINTER, &number, PROPERTY_INT), 1);
    EXPECT_EQ(ConvertPropertyValue(&i, 7, &number, PROPERTY_INT), 1);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(pointer, &i);
}

struct Notes {
    std::vector<std::pair<int, int>> seen;
    static void record(void* data, int a, int b) { static_cast<Notes*>(data)->seen.emplace_back(a, b); }
};

TEST(PropertySet, SetValueConvertsAndNotifies)
{
    PROPERTY_SET set;
    Notes notes, other;
    set.advise(&Notes::record, &notes);
    set.advise(&Notes::record, &other);
    set.unadvise(&Notes::record, nullptr);  // differs in its data word: kept
    set.addInt(3, "Count", 4);
    set.addText(4, "INI", "Report.ini");

    double asDouble = 0;
    ASSERT_EQ(set.getValue(3, PROPERTY_DOUBLE, &asDouble), 0);
    EXPECT_EQ(asDouble, 4.0);
    const double value = 2.7;
    EXPECT_EQ(set.setValue(3, PROPERTY_DOUBLE, &value), 0);
    int stored = 0;
    set.getValue(3, PROPERTY_INT, &stored);
    EXPECT_EQ(stored, 2);
    const char* text = "x";
    EXPECT_EQ(set.setValue(3, PROPERTY_TEXT, &text), 1);
    EXPECT_EQ(set.setValue(42, PROPERTY_INT, &stored), 1);
    EXPECT_EQ(notes.seen, (std::vector<std::pair<int, int>>{{3, 2}}));

    // A text property keeps its own copy.
    char changing[] = "first.ini";
    const char* in = changing;
    EXPECT_EQ(set.setValue(4, PROPERTY_TEXT, &in), 0);
    changing[0] = 'X';
    const char* out = nullptr;
    ASSERT_EQ(set.getValue(4, PROPERTY_TEXT, &out), 0);
    EXPECT_STREQ(out, "first.ini");

    set.unadvise(&Notes::record, &notes);
    set.setValue(3, PROPERTY_INT, &stored);
    EXPECT_EQ(notes.seen.size(), 2u);
    EXPECT_EQ(other.seen.size(), 3u);
}

TEST(PropertySet, ListsAndDescribesInEntryOrder)
{
    PROPERTY_SET set;
    set.addBool(0, "Preview", false);
    set.addPointer(1, "Model", &set);
    set.addDouble(5, "Size", 3, 1.5);
    set.addLabel(9, "Heading");

    int ids[8];
    int count = 8;
    ASSERT_EQ(set.listIds(ids, &count), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{0, 1, 5, 9}));
    count = 2;
    set.listIds(ids, &count);
    EXPECT_EQ(count, 2);

    PROPERTY_DESCRIPTOR descriptor;
    ASSERT_EQ(set.describe(5, 1, &descriptor), 0);
    EXPECT_STREQ(descriptor.name, "Size");
    EXPECT_EQ(descriptor.type, PROPERTY_DOUBLE);
    EXPECT_EQ(descriptor.editKind, 3);
    EXPECT_EQ(descriptor.extra, 3);
    EXPECT_EQ(set.describe(5, 2, &descriptor), 1);
    EXPECT_EQ(set.describe(6, 1, &descriptor), 1);

    void* model = nullptr;
    ASSERT_EQ(set.getValue(1, PROPERTY_POINTER, &model), 0);
    EXPECT_EQ(model, &set);
    int label = 0;
    EXPECT_EQ(set.getValue(9, PROPERTY_INT, &label), 1);

    CALLBACK_LIST bare;
    count = 5;
    EXPECT_EQ(bare.listIds(ids, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(bare.count(), -1);
    EXPECT_EQ(bare.getValue(0, PROPERTY_INT, &label), 1);
}

}  // namespace
