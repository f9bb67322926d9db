// Unique names and the API iterators.

#include "api/KavemNames.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kavem;

// Checks how free names are found and how the API iterators keep their contents. A name counts as
// taken when the asked checker holds it or when it is in the registry of model names, which
// checkers share; names held by another checker do not matter. Making a name also records it in
// the checker, so this helper changes the checker on each call, and it copies the text into a
// std::string before the local String goes away. Whatever a test registers it must unregister,
// because the registry outlives the checkers and would shift the numbers later tests expect.
std::string Made(NameChecker& checker, const char* base)
{
    String out;
    checker.makeUniqueName(base, out);
    return static_cast<const char*>(out);
}

TEST(NameChecker, CountsUpFromOne)
{
    NameCheckerImp checker;
    // The second call gets 2 only because the first one recorded "Model 1"; no addName is needed
    // after makeUniqueName.
    EXPECT_EQ(Made(checker, "Model"), "Model 1");
    EXPECT_EQ(Made(checker, "Model"), "Model 2");
    EXPECT_TRUE(checker.hasName("Model 1"));
    EXPECT_FALSE(checker.isFree("Model 2"));
    EXPECT_TRUE(checker.isFree("Model"));  // the bare base is never offered, but free
}

TEST(NameChecker, RegisteredModelNamesAreTaken)
{
    // Registered before the checker exists, yet the checker sees it, and after the unregistering
    // below the same checker reports the name free. The registry is thus asked at each query, not
    // copied at construction.
    registerModelName("Model 1");
    NameCheckerImp fresh;
    EXPECT_FALSE(fresh.isFree("Model 1"));
    EXPECT_EQ(Made(fresh, "Model"), "Model 2");
    unregisterModelName("Model 1");
    EXPECT_TRUE(fresh.isFree("Model 1"));
    EXPECT_FALSE(isModelNameRegistered("Model 1"));
}

TEST(NameChecker, NamesAreCaseSensitive)
{
    NameCheckerImp checker;
    checker.addName("Solution 1");
    EXPECT_FALSE(checker.isFree("Solution 1"));
    EXPECT_TRUE(checker.isFree("solution 1"));
    checker.removeName("Solution 1");
    EXPECT_TRUE(checker.isFree("Solution 1"));
}

TEST(NameChecker, ChangeNameRefusesTakenNamesAndChangesNothing)
{
    NameCheckerImp checker;
    NameCheckerImp otherModel;
    std::string first = "Diamond 1";
    std::string second = "Diamond 2";
    checker.addName(first.c_str());
    checker.addName(second.c_str());
    // This name sits in a second checker only, so it must not block the rename at the end of the
    // test.
    otherModel.addName("Elsewhere");

    // The new name is tested before the old one is given up: after the throw the caller's string,
    // the count and the hold on "Diamond 2" are as before.
    EXPECT_THROW(checker.changeName(second, "Diamond 1"), ErrNameNotUnique);
    EXPECT_EQ(second, "Diamond 2");
    EXPECT_EQ(checker.nameCount(), 2);
    EXPECT_FALSE(checker.isFree("Diamond 2"));

    registerModelName("Model 9");
    EXPECT_THROW(checker.changeName(second, "Model 9"), ErrNameNotUnique);
    unregisterModelName("Model 9");

    // The name is already in this checker, so a plain uniqueness test would throw; the unchanged
    // name has to be recognised first.
    checker.changeName(second, "Diamond 2");  // its own name: nothing happens
    EXPECT_EQ(checker.nameCount(), 2);

    // A successful rename swaps one name for another and rewrites the string passed by reference,
    // so the count stays at 2.
    checker.changeName(second, "Elsewhere");  // another model's object is no obstacle
    EXPECT_EQ(second, "Elsewhere");
    EXPECT_TRUE(checker.isFree("Diamond 2"));
    EXPECT_FALSE(checker.isFree("Elsewhere"));
    EXPECT_EQ(checker.nameCount(), 2);
}

// Names freed by removal, renaming or the registry are offered again: the
// checker gives the lowest free number of its base, as counting up from 1
// would, over a long mixed run.
TEST(NameChecker, OffersTheLowestFreeNumberWhateverLeft)
{
    NameCheckerImp checker;
    std::set<std::string> held, registered;
    // The reference answer: it tries base 1, base 2 and so on against plain sets that mirror the
    // checker and the registry. With 1 and 3 taken it returns 2.
    const auto lowestFree = [&](const std::string& base) {
        for (long long n = 1;; ++n) {
            const std::string name = base + " " + std::to_string(n);
            if (!held.count(name) && !registered.count(name))
                return name;
        }
    };
    // "Solution 1" is both a base and a name made from "Solution"; its own first name is "Solution
    // 1 1". The empty base gives a name that starts with the blank, " 1".
    const char* bases[] = {"Solution", "Solution 1", "", "Diamond"};
    // The fixed seed makes each run take the same steps, so a failing step number can be
    // reproduced.
    std::mt19937 random(471);
    std::vector<std::string> names;
    for (int step = 0; step < 4000; ++step) {
        const std::string base = bases[random() % 4];
        // Out of ten values, 0 to 4 make a name, 5 and 6 remove one, 7 renames one, and 8 and 9
        // switch a registration. With no names held a name is made whatever the draw.
        const unsigned what = random() % 10;
        if (what < 5 || names.empty()) {
            const std::string expected = lowestFree(base);
            ASSERT_EQ(Made(checker, base.c_str()), expected) << "step " << step;
            held.insert(expected);
            names.push_back(expected);
        } else if (what < 7) {
            const size_t at = random() % names.size();
            checker.removeName(names[at].c_str());
            held.erase(names[at]);
            names.erase(names.begin() + static_cast<long>(at));
        } else if (what == 7) {
            std::string& current = names[random() % names.size()];
            // The step number makes the target unique in the run, so changeName does not throw
            // here.
            const std::string target = "Renamed " + std::to_string(step);
            // The old name must leave the set before changeName, which overwrites current, a
            // reference into names; the vector thereby follows the rename by itself.
            held.erase(current);
            held.insert(target);
            checker.changeName(current, target.c_str());
        } else {
            // Numbers 1 to 6 fall where made names are dense. A name may be both held and
            // registered, and is free again only when both have let go.
            const std::string name = base + " " + std::to_string(1 + random() % 6);
            if (registered.count(name)) {
                unregisterModelName(name.c_str());
                registered.erase(name);
            } else {
                registerModelName(name.c_str());
                registered.insert(name);
            }
        }
    }
    for (const std::string& name : registered)
        unregisterModelName(name.c_str());
}

// Each model takes its name in a checker of its own and registers it: a
// new model gets the lowest number no live model holds.
TEST(NameChecker, ModelsTakeTheLowestNumberNoLiveModelHolds)
{
    std::vector<std::string> live;
    const auto takeModelName = [&live] {
        // The checker dies when the lambda returns, so only the registry carries a name from one
        // call to the next.
        NameCheckerImp own;
        live.push_back(Made(own, "Model"));
        registerModelName(live.back().c_str());
        return live.back();
    };
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(takeModelName(), "Model " + std::to_string(i));
    for (const char* gone : {"Model 7", "Model 3", "Model 30"})
        unregisterModelName(gone);
    EXPECT_EQ(takeModelName(), "Model 3");
    EXPECT_EQ(takeModelName(), "Model 7");
    EXPECT_EQ(takeModelName(), "Model 30");
    EXPECT_EQ(takeModelName(), "Model 31");
    // The list names 3, 7 and 30 twice, from before and after they were freed, so the loop relies
    // on a second unregistering of the same name being harmless.
    for (const std::string& name : live)
        unregisterModelName(name.c_str());
    EXPECT_EQ(takeModelName(), "Model 1");
    unregisterModelName("Model 1");
}

TEST(ApiIterators, SnapshotOfThreeWhateverTheSourceGains)
{
    // The addresses are made up and must not be dereferenced; the iterator only passes pointer
    // values along.
    std::vector<Solution*> source = {reinterpret_cast<Solution*>(0x10), reinterpret_cast<Solution*>(0x20),
                                     reinterpret_cast<Solution*>(0x30)};
    OneWayIterator<Solution*>* iterator = MakeIterator<Solution*>(source.begin(), source.end());
    // Growing may move the vector's storage and clearing empties it, so an iterator that kept the
    // source's positions would fail here.
    source.push_back(reinterpret_cast<Solution*>(0x40));
    source.clear();
    std::vector<Solution*> seen;
    while (iterator->hasNext())
        seen.push_back(iterator->next());
    EXPECT_EQ(seen, (std::vector<Solution*>{reinterpret_cast<Solution*>(0x10), reinterpret_cast<Solution*>(0x20),
                                            reinterpret_cast<Solution*>(0x30)}));
    // Past the end next() answers null instead of failing. The count starts at one for the caller,
    // so AddRef gives 2 and two releases bring it to 0, after which the pointer is not used.
    EXPECT_EQ(iterator->next(), nullptr);
    EXPECT_EQ(iterator->AddRef(), 2u);
    EXPECT_EQ(iterator->Release(), 1u);
    EXPECT_EQ(iterator->Release(), 0u);
}

TEST(ApiIterators, EmptySourceHasNoNext)
{
    std::vector<Layer*> none;
    // An empty range still yields an iterator object, which has to be released like a filled one.
    OneWayIterator<Layer*>* iterator = MakeIterator<Layer*>(none.begin(), none.end());
    EXPECT_FALSE(iterator->hasNext());
    iterator->Release();
}

}  // namespace
