#pragma once
// Small objects of a marking run: the list of intermediate solutions kept
// for "Intermediate.imd", the holders that put foreign objects into a run
// context, and the grouping of planned diamonds by cutting and size.
//
// Record of the intermediate list: a one-section header ((1 << 16) +
// 0x3256, then the section size S), the entry count, then per entry a
// present byte (1: a MARKING record follows), the marking's record, the
// time (double), the title and the text (counted strings). S = 4 + per
// entry (the marking's size, 0 without one) + title length + 4 + text
// length + 4 + 9.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <memory>
#include <string>
#include <vector>

class DIAMOND_STORAGE;
class MARKING;
class STREAM;

enum : int { INTERMEDIATE_SOLUTION_LIST_TYPE = 1324 };

struct KAVEM_API INTERMEDIATE_SOLUTION {
    std::unique_ptr<MARKING> marking;  // may be null
    double time = 0;                   // seconds from the optimisation start
    std::string title;                 // the message's first line
    std::string text;                  // the rest after its first line feed
};

class KAVEM_API INTERMEDIATE_SOLUTION_LIST : public OBJECT {
public:
    INTERMEDIATE_SOLUTION_LIST() = default;
    // Deletes every entry with its marking.
    ~INTERMEDIATE_SOLUTION_LIST() override;

    int getType() const override { return INTERMEDIATE_SOLUTION_LIST_TYPE; }
    const char* getTypeName() const override { return "INTERMEDIATE_SOLUTION_LIST"; }
    // S + 8.
    int getSize(STREAM& stream) override;
    // No section: nothing is read. A short or bad record throws the stream
    // error and leaves the list as it was.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // Takes the entry (its marking with it).
    void add(INTERMEDIATE_SOLUTION* entry);
    // An entry of a clone of the marking (null: none) at time, the message
    // split at its first line feed.
    void add(const MARKING* marking, double time, const char* message);
    int count() const { return static_cast<int>(entries_.size()); }
    INTERMEDIATE_SOLUTION* entry(int i) const { return entries_[i].get(); }
    void clear();

private:
    std::vector<std::unique_ptr<INTERMEDIATE_SOLUTION>> entries_;
};

// A diamond storage put into a run context under "DiamondStorage%i": its
// model's value 0x11001 is 1.0 while the entry lives; the entry owns the
// storage and answers the name as its own.
class KAVEM_API DIAMOND_STORAGE_ENTRY : public OBJECT {
public:
    DIAMOND_STORAGE_ENTRY(const char* name, DIAMOND_STORAGE* storage);
    // Sets the value back to 0.0 and deletes the storage.
    ~DIAMOND_STORAGE_ENTRY() override;
    const char* getName() const override { return name_.c_str(); }
    DIAMOND_STORAGE* storage() const { return storage_; }

private:
    std::string name_;
    DIAMOND_STORAGE* storage_;
};

// Owns any object through a deleter run when the holder goes.
class KAVEM_API AutoFree : public OBJECT {
public:
    typedef void (*FREE_ROUTINE)(void* object);
    AutoFree(void* object, FREE_ROUTINE routine) : object_(object), free_(routine) {}
    ~AutoFree() override
    {
        if (object_ && free_)
            free_(object_);
    }
    void* get() const { return object_; }

private:
    void* object_;
    FREE_ROUTINE free_;
};

// Groups of like diamonds: same cutting name (any case) and value 10
// within half a step of the group's reference size.
struct KAVEM_API DIAMOND_CUT_GROUPS {
    struct GROUP {
        std::vector<DIAMOND_STORAGE*> diamonds;
        double reference = 0;
        double tolerance = 0;
    };
    explicit DIAMOND_CUT_GROUPS(double step) : step(step) {}
    double step;
    std::vector<GROUP> groups;
};

// The diamond list of the group the cut belongs to, a new group (the
// reference the value rounded to the step, tolerance half the step) when
// none fits. A cut without value 10 counts as 1.0.
KAVEM_API std::vector<DIAMOND_STORAGE*>& GroupDiamondsByCut(DIAMOND_CUT_GROUPS& groups, DIAMOND_STORAGE* cut);
