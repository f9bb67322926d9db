/*
 * Deletes what a rough group and the flag tables' list own, and builds each global list on the
 * first call for it.
 */
#include "Diamond/RoughGroup.h"

ROUGH_GROUP::~ROUGH_GROUP()
{
    for (OBJECT*& entry : entries) {
        delete entry;
        entry = nullptr;
    }
    entries.clear();
}

RoughGroupListType& RoughGroupList()
{
    static RoughGroupListType list;
    return list;
}

GradeFlagTableListType::~GradeFlagTableListType()
{
    for (GRADE_FLAG_TABLE* table : *this)
        delete table;
}

GradeFlagTableListType& GradeFlagTableList()
{
    static GradeFlagTableListType list;
    return list;
}
