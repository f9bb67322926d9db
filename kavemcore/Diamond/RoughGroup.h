#pragma once
// Rough groups: named sets of cutting entries of the rough classification,
// and the global lists of the rough classification's state.

#include "KavemApi.h"
#include "document/ObjectNames.h"

#include <string>
#include <vector>

// The entries of a rough group (each an object with a virtual destructor).
class KAVEM_API RoughGroupEntryArray : public std::vector<OBJECT*> {};

// A named group that owns its entries.
class KAVEM_API ROUGH_GROUP : public NAMED_OBJECT {
public:
    explicit ROUGH_GROUP(const char* name) : NAMED_OBJECT(name) {}
    // Deletes every entry in index order, then empties the array.
    ~ROUGH_GROUP() override;

    // Takes the entry over.
    void add(OBJECT* entry) { entries.push_back(entry); }

    RoughGroupEntryArray entries;
};

// The grade-class flags of one grading module: one word of flag bits per
// grade class (bit 0 the check-box column, bit 1 the radio column).
struct KAVEM_API GRADE_FLAG_TABLE {
    std::string moduleName;
    std::vector<int> flags;
    int classCount() const { return static_cast<int>(flags.size()); }
};

// The global lists. The rough groups' list does not delete its elements;
// the flag tables' list owns its tables and deletes those it holds when
// it goes (the process's list at exit).
class KAVEM_API RoughGroupListType : public std::vector<ROUGH_GROUP*> {};
class KAVEM_API GradeFlagTableListType : public std::vector<GRADE_FLAG_TABLE*> {
public:
    GradeFlagTableListType() = default;
    GradeFlagTableListType(const GradeFlagTableListType&) = delete;
    GradeFlagTableListType& operator=(const GradeFlagTableListType&) = delete;
    ~GradeFlagTableListType();
};
KAVEM_API RoughGroupListType& RoughGroupList();
KAVEM_API GradeFlagTableListType& GradeFlagTableList();
