#include "glue_vc/PtrArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

char a, b, c, d;

std::vector<void*> items(const PtrArray& array)
{
    std::vector<void*> v;
    for (int i = 0; i < array.getCount(); ++i) {
        v.push_back(array.get(i));
    }
    return v;
}

void fill(PtrArray& array, std::initializer_list<void*> elements)
{
    for (void* p : elements) {
        array.add(p);
    }
}

}  // namespace

TEST(PtrArray, GrowthRunsByFactorAndStep)
{
    struct Case {
        double factor;
        int step;
        std::vector<int> capacities;  // after each add
    } cases[] = {
        {2.0, 1, {1, 3, 3, 7, 7, 7, 7, 15}},
        {2.0, 0, {1, 2, 4, 4, 8}},
        {1.0, 0, {1, 2, 3}},   // at least one more slot
        {1.5, 0, {1, 2, 3, 5, 5, 8}},  // 1.5 -> 2, 4.5 -> 5, 7.5 -> 8
    };
    for (const Case& c : cases) {
        PtrArray array(0, c.factor, c.step);
        for (std::size_t i = 0; i < c.capacities.size(); ++i) {
            EXPECT_EQ(array.add(&a), static_cast<int>(i) + 1);
            EXPECT_EQ(array.getCapacity(), c.capacities[i]) << c.factor << " " << c.step << " add " << i;
        }
    }
    PtrArray byDefault;
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        byDefault.add(&a);
        seen.push_back(byDefault.getCapacity());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 3, 7, 7, 7, 7, 15}));
}

TEST(PtrArray, ConstructorCapacity)
{
    PtrArray negative(-4, 2.0, 0);
    EXPECT_EQ(negative.getCapacity(), 0);
    PtrArray five(5, 2.0, 0);
    EXPECT_EQ(five.getCapacity(), 5);
    EXPECT_EQ(five.getCount(), 0);
    for (int i = 0; i < 5; ++i) {
        five.add(&a);
    }
    EXPECT_EQ(five.getCapacity(), 5);
    five.add(&b);
    EXPECT_EQ(five.getCapacity(), 10);
    EXPECT_EQ(five.get(5), &b);
}

TEST(PtrArray, OutOfRangeReadsAndWrites)
{
    PtrArray array;
    fill(array, {&a, &b, &c});
    EXPECT_EQ(array.get(-1), nullptr);
    EXPECT_EQ(array.get(3), nullptr);
    EXPECT_EQ(array.at(-1), 0);
    EXPECT_EQ(array.at(3), 0);
    EXPECT_EQ(array.set(&d, 3), &d);
    EXPECT_EQ(array.set(&d, -1), &d);
    EXPECT_EQ(items(array), (std::vector<void*>{&a, &b, &c}));
    EXPECT_EQ(array.set(&d, 1), &b);
    EXPECT_EQ(items(array), (std::vector<void*>{&a, &d, &c}));
}

TEST(PtrArray, AtReadsIntegers)
{
    PtrArray array;
    array.add(reinterpret_cast<void*>(intptr_t{42}));
    array.add(reinterpret_cast<void*>(intptr_t{-7}));
    EXPECT_EQ(array.at(0), 42);
    EXPECT_EQ(array.at(1), -7);
}

TEST(PtrArray, InsertClampsTheIndex)
{
    struct Case {
        int index;
        int used;
        std::vector<void*> after;
    } cases[] = {
        {-5, 0, {&d, &a, &b, &c}},
        {0, 0, {&d, &a, &b, &c}},
        {1, 1, {&a, &d, &b, &c}},
        {3, 3, {&a, &b, &c, &d}},
        {100, 3, {&a, &b, &c, &d}},
    };
    for (const Case& k : cases) {
        PtrArray array;
        fill(array, {&a, &b, &c});
        EXPECT_EQ(array.insert(&d, k.index), k.used) << k.index;
        EXPECT_EQ(items(array), k.after) << k.index;
    }
    PtrArray empty;
    EXPECT_EQ(empty.insert(&a, 7), 0);
    EXPECT_EQ(items(empty), std::vector<void*>{&a});
}

TEST(PtrArray, InsertAddsThroughTheVirtualAdd)
{
    struct Counting : PtrArray {
        int adds = 0;
        int add(void* p) override
        {
            ++adds;
            return PtrArray::add(p);
        }
    } array;
    array.add(&a);
    array.insert(&b, 0);
    EXPECT_EQ(array.adds, 2);
    EXPECT_EQ(items(array), (std::vector<void*>{&b, &a}));
}

TEST(PtrArray, RemoveAtAndRemoveLast)
{
    PtrArray array;
    EXPECT_EQ(array.removeAt(0), nullptr);
    array.removeLast();  // empty: stays empty
    EXPECT_EQ(array.getCount(), 0);

    fill(array, {&a, &b, &c, &d});
    EXPECT_EQ(array.removeAt(4), nullptr);
    EXPECT_EQ(array.removeAt(-1), nullptr);
    EXPECT_EQ(array.removeAt(1), &b);
    EXPECT_EQ(items(array), (std::vector<void*>{&a, &c, &d}));
    array.removeLast();
    EXPECT_EQ(items(array), (std::vector<void*>{&a, &c}));
    EXPECT_EQ(array.removeAt(0), &a);
    EXPECT_EQ(array.removeAt(0), &c);
    EXPECT_EQ(array.getCount(), 0);
}

TEST(PtrArray, MoveToFront)
{
    struct Case {
        int index;
        std::vector<void*> after;
    } cases[] = {
        {0, {&a, &b, &c}}, {1, {&b, &a, &c}}, {2, {&c, &a, &b}}, {3, {&a, &b, &c}}, {-1, {&a, &b, &c}},
    };
    for (const Case& k : cases) {
        PtrArray array;
        fill(array, {&a, &b, &c});
        array.moveToFront(k.index);
        EXPECT_EQ(items(array), k.after) << k.index;
    }
}

TEST(PtrArray, ClearForgetsSlots)
{
    PtrArray array;
    fill(array, {&a, &b, &c});
    array.clear();
    EXPECT_EQ(array.getCount(), 0);
    EXPECT_EQ(array.getCapacity(), 0);
    EXPECT_EQ(array.get(0), nullptr);
    array.add(&d);
    EXPECT_EQ(array.getCapacity(), 1);
    EXPECT_EQ(items(array), std::vector<void*>{&d});
}

TEST(PtrArray, SortHandsSlotPointersToTheComparison)
{
    int values[] = {5, 1, 4, 2, 3};
    PtrArray array;
    for (int& v : values) {
        array.add(&v);
    }
    array.sort([](const void* x, const void* y) {
        int p = **static_cast<int* const*>(x);
        int q = **static_cast<int* const*>(y);
        return (p > q) - (p < q);
    });
    std::vector<int> sorted;
    for (int i = 0; i < array.getCount(); ++i) {
        sorted.push_back(*static_cast<int*>(array.get(i)));
    }
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(StringArray, OwnsCopiesOfItsTexts)
{
    char text[] = "alpha";
    StringArray array;
    EXPECT_EQ(array.addCopy(text), 1);
    EXPECT_EQ(array.addCopy(nullptr), 2);
    EXPECT_EQ(array.addCopy("gamma"), 3);
    EXPECT_NE(array.getString(0), text);
    text[0] = 'X';
    EXPECT_STREQ(array.getString(0), "alpha");
    EXPECT_EQ(array.getString(1), nullptr);
    EXPECT_EQ(array.getString(3), nullptr);
    EXPECT_EQ(array.getString(-1), nullptr);
    // Growth factor 2, no step.
    EXPECT_EQ(array.getCapacity(), 4);

    // A text taken out belongs to the caller.
    char* taken = static_cast<char*>(array.removeAt(0));
    EXPECT_STREQ(taken, "alpha");
    delete[] taken;

    array.removeLastString();
    EXPECT_EQ(array.getCount(), 1);
    array.removeLastString();
    array.removeLastString();  // empty: nothing
    EXPECT_EQ(array.getCount(), 0);
    array.addCopy("left for the destructor");
    array.addCopy("and another");
}

TEST(FindStringIndex, FindsIgnoringCaseOrCountsTheList)
{
    const char* const list[] = {"Alpha", "BETA", nullptr};
    struct Case {
        const char* text;
        int found;
        int index;
    } cases[] = {{"beta", 1, 1}, {"ALPHA", 1, 0}, {"gamma", 0, 2}, {"bet", 0, 2}, {"", 0, 2}};
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(FindStringIndex(&index, list, c.text), c.found) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    const char* const empty[] = {nullptr};
    int index = -1;
    EXPECT_EQ(FindStringIndex(&index, empty, "x"), 0);
    EXPECT_EQ(index, 0);
}
