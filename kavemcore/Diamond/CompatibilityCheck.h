#pragma once
// The self-test of a cut model against one of the engine's internal
// cuttings: the parameters it must give, the ones it must accept, and for
// each parameter the ones that may move when it is set. Findings go to the
// engine terminal.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "document/ObjectNames.h"

#include <memory>
#include <vector>

class DIAMOND_PRICE;
class DIAMOND_ENTRY;

// One parameter's expectation: the ids that may change when it is set, the
// id itself first; empty when it must not be settable.
struct COMPATIBILITY_EXPECTATION {
    int id;
    std::vector<int> allowed;
};

struct KAVEM_API COMPATIBILITY_CASE {
    COMPATIBILITY_CASE();
    ~COMPATIBILITY_CASE();
    // A default model of the internal cutting; null when none was made.
    std::unique_ptr<DIAMOND_PRICE> model;
    std::vector<int> readIds;
    std::vector<int> settableIds;
    std::vector<COMPATIBILITY_EXPECTATION> expectations;
};

// Fills the case from runs (an id, its allowed ids, 0), ended by an empty
// run; the id `excluded` (0: none) stays out of the settable ids. The case
// takes the model.
KAVEM_API void BuildCompatibilityCase(COMPATIBILITY_CASE& out, const int* runs, int excluded, DIAMOND_PRICE* model);
KAVEM_API void BuildBrilliantCase(COMPATIBILITY_CASE& out);
KAVEM_API void BuildPearCase(COMPATIBILITY_CASE& out);
KAVEM_API void BuildPrincess3sCase(COMPATIBILITY_CASE& out);
KAVEM_API void BuildEmeraldCase(COMPATIBILITY_CASE& out);
KAVEM_API void BuildHeartCase(COMPATIBILITY_CASE& out);

typedef void (*COMPATIBILITY_CASE_BUILDER)(COMPATIBILITY_CASE& out);
enum : int { COMPATIBILITY_CASE_COUNT = 5 };
// The builders in menu order: Brilliant, Pear, Princess 3s, Emerald, Heart.
KAVEM_API const COMPATIBILITY_CASE_BUILDER* CompatibilityCaseBuilders();

// One check of an entry's model against a case: named by the internal
// cutting ("Diamond" without a model); keeps copies of the lists and a
// clone of the model, and follows the entry without owning it. Deleted
// with its last link.
class KAVEM_API COMPATIBILITY_TEST : public NAMED_OBJECT {
public:
    COMPATIBILITY_TEST(const COMPATIBILITY_CASE& source, DIAMOND_ENTRY* entry);
    ~COMPATIBILITY_TEST() override;

    // Null once the entry is gone.
    DIAMOND_ENTRY* entry();

    COMPATIBILITY_CASE expected;

private:
    OBJECT_REF entry_;
};

// The three steps on a clone of the entry's model; nothing when the entry
// is gone.
KAVEM_API void RunCompatibilityTest(COMPATIBILITY_TEST* test);
