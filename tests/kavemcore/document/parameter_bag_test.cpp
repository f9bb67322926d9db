// The parameter bag: typed entries by id, conversions, arrays through the
// redirect id, strings and their listeners.

#include "document/ParameterBag.h"

#include <gtest/gtest.h>

#include <vector>

namespace parameter_bag_test {

TEST(ParameterBag, ScalarsAreMadeOnSetAndConverted)
{
    PARAMETER_BAG bag;
    const int seven = 7;
    EXPECT_EQ(bag.setValue(10, PROPERTY_INT, &seven), 0);
    double d = 0;
    EXPECT_EQ(bag.getValue(10, PROPERTY_DOUBLE, &d), 0);
    EXPECT_EQ(d, 7);
    const float f = 1.5f;
    EXPECT_EQ(bag.setValue(11, PROPERTY_FLOAT, &f), 1);  // no entry made for a float
    const char* text = "x";
    EXPECT_EQ(bag.setValue(12, PROPERTY_TEXT, &text), 1);
    EXPECT_EQ(bag.entries().size(), 1u);
    for (const auto& [in, out] : {std::pair{3.9, 3}, std::pair{-3.9, -3}}) {
        EXPECT_EQ(bag.setValue(10, PROPERTY_DOUBLE, &in), 0);
        int i = 0;
        EXPECT_EQ(bag.getValue(10, PROPERTY_INT, &i), 0);
        EXPECT_EQ(i, out);
    }
    const double real = 2.25;
    EXPECT_EQ(bag.setValue(20, PROPERTY_DOUBLE, &real), 0);
    EXPECT_TRUE(bag.getDouble(20, &d));
    EXPECT_EQ(d, 2.25);
    // A scalar never fills an array descriptor.
    PARAMETER_ARRAY a;
    a.id = 20;
    EXPECT_EQ(bag.getValue(20, 5, &a), 1);
    EXPECT_EQ(a.id, 20);
}

TEST(ParameterBag, DeclaredButUnsetEntriesAnswerOne)
{
    PARAMETER_BAG bag;
    bag.addIntArray(4671);
    bag.addPairArray(4672);
    ASSERT_NE(bag.addEntry(30, 2), nullptr);
    EXPECT_EQ(bag.addEntry(30, 0), nullptr);
    bag.addIntArray(30);  // present: nothing changes
    EXPECT_EQ(bag.entries().size(), 3u);
    EXPECT_EQ(bag.entries()[2]->kind(), PARAMETER_ENTRY::REAL);
    PARAMETER_ARRAY a;
    a.id = 4671;
    EXPECT_EQ(bag.getValue(4671, 5, &a), 1);
    double d = 0;
    EXPECT_EQ(bag.getValue(30, PROPERTY_DOUBLE, &d), 1);
}

TEST(ParameterBag, ArraysThroughTheRedirectId)
{
    PARAMETER_BAG bag;
    bag.addIntArray(4671);
    bag.addPairArray(4672);
    std::vector<int32_t> codes = {1, 3, 5};
    PARAMETER_ARRAY a;
    a.id = 4671;
    a.data = codes.data();
    a.count = 3;
    ASSERT_EQ(bag.setValue(ARRAY_REDIRECT_ID, 5, &a), 0);
    codes[0] = 99;  // the bag keeps its own copy
    PARAMETER_ARRAY out;
    out.id = 4671;
    ASSERT_EQ(bag.getValue(ARRAY_REDIRECT_ID, 5, &out), 0);
    ASSERT_EQ(out.count, 3);
    EXPECT_EQ(static_cast<const int32_t*>(out.data)[0], 1);
    // Pairs hold two words per element; a descriptor of another id is refused.
    std::vector<int32_t> pairs = {1, 2, 3, 4};
    PARAMETER_ARRAY p;
    p.id = 4672;
    p.data = pairs.data();
    p.count = 2;
    ASSERT_EQ(bag.setValue(4672, 5, &p), 0);
    p.id = 4671;
    EXPECT_EQ(bag.setValue(4672, 5, &p), 1);
    PARAMETER_ARRAY q;
    q.id = 4672;
    ASSERT_EQ(bag.getValue(4672, 5, &q), 0);
    EXPECT_EQ(q.count, 2);
    EXPECT_EQ(static_cast<const int32_t*>(q.data)[3], 4);
    // Count 0 is a set array of nothing; a negative count is refused.
    a.count = 0;
    ASSERT_EQ(bag.setValue(4671, 5, &a), 0);
    ASSERT_EQ(bag.getValue(4671, 5, &out), 0);
    EXPECT_EQ(out.count, 0);
    a.count = -1;
    EXPECT_EQ(bag.setValue(4671, 5, &a), 1);
    // With another type the redirect id is an ordinary id.
    const int one = 1;
    EXPECT_EQ(bag.setValue(ARRAY_REDIRECT_ID, PROPERTY_INT, &one), 0);
    int i = 0;
    EXPECT_EQ(bag.getValue(ARRAY_REDIRECT_ID, PROPERTY_INT, &i), 0);
    EXPECT_EQ(i, 1);
}

void CountNotice(void* data, int a, int b) { static_cast<std::vector<std::pair<int, int>>*>(data)->push_back({a, b}); }

TEST(ParameterBag, StringsKeepTheirCapacityAndNotify)
{
    PARAMETER_BAG bag;
    std::vector<std::pair<int, int>> notices;
    bag.advise(&CountNotice, &notices);
    bag.addString(40);
    const char* abc = "abc";
    const char* b = "b";
    const char* empty = "";
    ASSERT_EQ(bag.setValue(40, PROPERTY_TEXT, &abc), 0);
    ASSERT_EQ(bag.setValue(40, PROPERTY_TEXT, &b), 0);
    EXPECT_EQ(bag.entries()[0]->capacity, 3);
    const char* out = nullptr;
    ASSERT_EQ(bag.getValue(40, PROPERTY_TEXT, &out), 0);
    EXPECT_STREQ(out, "b");
    ASSERT_EQ(bag.setValue(40, PROPERTY_TEXT, &empty), 0);
    EXPECT_EQ(bag.getValue(40, PROPERTY_TEXT, &out), 1);
    const int n = 2;
    bag.setValue(41, PROPERTY_INT, &n);  // no notice for ints
    EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{40, 2}, {40, 2}, {40, 2}}));
    bag.unadvise(&CountNotice, &notices);
}

TEST(ParameterBag, ListIdsAndClearingSetFlags)
{
    PARAMETER_BAG bag;
    for (int id = 1; id <= 5; ++id)
        bag.setValue(id, PROPERTY_INT, &id);
    int ids[2] = {0, 0}, count = 2;
    EXPECT_EQ(bag.listIds(ids, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[1], 2);
    bag.clearSetFlag(2);
    int v = 0;
    EXPECT_FALSE(bag.getInt(2, &v));
    EXPECT_TRUE(bag.getInt(3, &v));
    bag.clearAllSetFlags();
    EXPECT_FALSE(bag.getInt(3, &v));
}

TEST(ParameterBag, AddressesAreKeptApartFromScalars)
{
    PARAMETER_BAG bag;
    int object = 0;
    void* out = nullptr;
    EXPECT_FALSE(bag.getAddress(PARAMETER_SAMPLE_MODEL, &out));
    // An int under the id is never read as an address.
    const int seven = 7;
    ASSERT_EQ(bag.setValue(PARAMETER_SAMPLE_MODEL, PROPERTY_INT, &seven), 0);
    EXPECT_FALSE(bag.getAddress(PARAMETER_SAMPLE_MODEL, &out));
    // The address replaces it and no scalar read or write reaches it.
    ASSERT_TRUE(bag.setAddress(PARAMETER_SAMPLE_MODEL, &object));
    ASSERT_TRUE(bag.getAddress(PARAMETER_SAMPLE_MODEL, &out));
    EXPECT_EQ(out, &object);
    int i = 0;
    double d = 0;
    EXPECT_EQ(bag.getValue(PARAMETER_SAMPLE_MODEL, PROPERTY_INT, &i), 1);
    EXPECT_EQ(bag.getValue(PARAMETER_SAMPLE_MODEL, PROPERTY_DOUBLE, &d), 1);
    EXPECT_EQ(bag.setValue(PARAMETER_SAMPLE_MODEL, PROPERTY_INT, &seven), 1);
    ASSERT_TRUE(bag.getAddress(PARAMETER_SAMPLE_MODEL, &out));
    EXPECT_EQ(out, &object);
    // A new id; null is an address too; arrays refuse one.
    ASSERT_TRUE(bag.setAddress(PARAMETER_REPORT_BAG, nullptr));
    out = &object;
    ASSERT_TRUE(bag.getAddress(PARAMETER_REPORT_BAG, &out));
    EXPECT_EQ(out, nullptr);
    bag.addIntArray(3);
    EXPECT_FALSE(bag.setAddress(3, &object));
    EXPECT_FALSE(bag.getAddress(3, &out));
    bag.clearSetFlag(PARAMETER_SAMPLE_MODEL);
    EXPECT_FALSE(bag.getAddress(PARAMETER_SAMPLE_MODEL, &out));
}

}  // namespace parameter_bag_test
