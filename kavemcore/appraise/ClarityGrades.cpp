/*
 * Looks up a grade name among an appraiser's own groups and hands out a separate fixed table of
 * clarity grades. The two are independent: the lookup does not read the table.
 */
#include "appraise/ClarityGrades.h"

#include "appraise/GradeRecords.h"

#include <cstring>

namespace {

// The three arrays run in parallel: index 3 is VS1, in group VS, with limit 34.
const char* const kNames[CLARITY_GRADE_COUNT] = {"IF", "VVS1", "VVS2", "VS1", "VS2", "SI1",
                                                 "SI2", "SI3", "I1", "I2", "I3"};
const char* const kGroups[CLARITY_GRADE_COUNT] = {"IF", "VVS", "VVS", "VS", "VS", "SI", "SI", "SI", "I", "I", "I"};
const int kSizeLimits[CLARITY_GRADE_COUNT] = {4, 14, 24, 34, 68, 112, 197, 300, 500, 1500, 3000};

}  // namespace

int GradeIndexFromName(DiamondAppraiser* appraiser, const char* name)
{
    if (!appraiser)
        return -1;
    int first = 0, last = 0;
    AppraiserGroupRange(appraiser, first, last);
    if (!name)
        return last;
    // Comparing the length first keeps VS from matching VS1, and lets a prefix of name be searched
    // without a copy.
    const auto find = [&](size_t length) {
        for (int i = first; i <= last; ++i) {
            const char* group = AppraiserGroupName(appraiser, i);
            if (group && std::strlen(group) == length && std::strncmp(group, name, length) == 0)
                return i;
        }
        return -1;
    };
    const size_t length = std::strlen(name);
    if (const int exact = find(length); exact >= 0)
        return exact;
    if (length == 4) {
        const char sign = name[3];
        const int index = sign == '-' || sign == 'm' || sign == '+' || sign == 'p' ? find(3) : -1;
        // With VS1 at index 3 and further groups after it, "VS1-" gives 3 and "VS1+" gives 4.
        if (index >= 0)
            return sign == '-' || sign == 'm' || index == last ? index : index + 1;
    }
    return last;
}

int GetClarityGradeTable(const char* const** names, const int** sizeLimits, const char* const** groupNames, int* a,
                         int* b)
{
    if (names)
        *names = kNames;
    if (sizeLimits)
        *sizeLimits = kSizeLimits;
    if (groupNames)
        *groupNames = kGroups;
    if (a)
        *a = 3;
    if (b)
        *b = 8;
    return CLARITY_GRADE_COUNT;
}
