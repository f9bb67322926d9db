// Items with identities for the list tests.
#pragma once

#include "Geometry/base/List.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

struct Item : LIST_ITEM {
    int id;
    static inline int alive = 0;

    explicit Item(int i, int k = KEY_UNSET) : id(i)
    {
        key = k;
        ++alive;
    }
    ~Item() override { --alive; }
};

// 0 stands for a null pointer.
inline int idOf(const LIST_ITEM* p) { return p ? static_cast<const Item*>(p)->id : 0; }

// Fills an empty list with new items of the given ids, in order, and makes
// the item of id current (the first one for 0).
inline void fill(LIST& list, std::initializer_list<int> ids, int current = 0)
{
    for (int i : ids)
        list.addLast(new Item(i));
    for (LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        if (idOf(p) == current)
            list.cPtr = p;
}

inline LIST_ITEM* itemOf(const LIST& list, int id)
{
    for (LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        if (idOf(p) == id)
            return p;
    return nullptr;
}

// The ids from first to last; fails the test when the back links, the ends
// or the size disagree with the forward walk.
inline std::vector<int> ids(const LIST& list)
{
    std::vector<int> out;
    const LIST_ITEM* prev = nullptr;
    for (const LIST_ITEM* p = list.fPtr; p && out.size() <= list.listSize; p = p->nextPtr) {
        EXPECT_EQ(p->prevPtr, prev) << "back link of item " << idOf(p);
        out.push_back(idOf(p));
        prev = p;
    }
    EXPECT_EQ(list.lPtr, prev);
    EXPECT_EQ(out.size(), list.listSize);
    return out;
}

inline std::vector<int> keys(const LIST& list)
{
    std::vector<int> out;
    for (const LIST_ITEM* p = list.fPtr; p && out.size() <= list.listSize; p = p->nextPtr)
        out.push_back(p->key);
    return out;
}

inline std::string checkText(const LIST& list)
{
    const char* s = list.check();
    return s ? s : "";
}

// Checks that every item made in a test is deleted by its end.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override { Item::alive = 0; }
    void TearDown() override { EXPECT_EQ(Item::alive, 0) << "items leaked or deleted twice"; }
};
