// The placement process interface: counts, results, options and the
// factory before any process kind exists.

#include "RecutTestSupport.h"

#include "Diamond/BrilliantCut2.h"
#include "optimise/OptionWords.h"
#include "appraise/RecutPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace recuttest;

namespace {

// A stored diamond that reports its deletion.
struct WatchedDiamond : DIAMOND_STORAGE {
    // The flag is held by reference, so it has to outlive the diamond: the test reads it after the
    // object is gone.
    WatchedDiamond(DIAMOND_PRICE* model, bool& deleted) : DIAMOND_STORAGE(model), deleted_(deleted) {}
    // The base destructor is virtual, so deleting through a DIAMOND_STORAGE pointer still sets the
    // flag.
    ~WatchedDiamond() override { deleted_ = true; }
    bool& deleted_;
};

// Follows one result through its reference count, 1 to 2 to 1 to 0, and checks the global count
// and the diamond's fate at each end.
TEST(PlacementResult, CountsAndAnswersForItsDiamond)
{
    // The count is shared by the whole test program, so the checks compare with this starting
    // value rather than with zero.
    const int live = liveResultCount;
    auto* model = new BRILLIANT_CUT2();
    // Five decimals, so a mass rounded on its way to GetMass would fail the comparison below.
    model->restoreMass(1.23456);
    bool deleted = false;
    auto* diamond = new WatchedDiamond(model, deleted);
    diamond->price = 812.5;
    const PLANE plane(DEVORU(0, 0, 1), -0.25);
    // The result starts with one reference and takes over the diamond, which is why nothing here
    // deletes it.
    PlacementResult* result = MakePlacementResult(diamond, plane, 7.5);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(liveResultCount, live + 1);
    EXPECT_DOUBLE_EQ(result->GetMass(), 1.23456) << "the unrounded mass";
    EXPECT_DOUBLE_EQ(result->GetPrice(), 812.5);
    EXPECT_DOUBLE_EQ(result->GetValue(), 7.5);
    EXPECT_EQ(result->GetDiamond(), diamond);
    // Zeroed first, so the values below can only come from GetPlane.
    PLANE out{};
    EXPECT_EQ(result->GetPlane(out), 1);
    EXPECT_DOUBLE_EQ(out.normal.z, 1.0);
    EXPECT_DOUBLE_EQ(out.d, -0.25);
    EXPECT_EQ(result->AddRef(), 2);
    EXPECT_EQ(result->Release(), 1);
    EXPECT_EQ(liveResultCount, live + 1);
    EXPECT_FALSE(deleted);
    // From here both result and diamond point to freed objects; only the flag and the counter,
    // which live outside them, may be read.
    EXPECT_EQ(result->Release(), 0);
    EXPECT_TRUE(deleted) << "the last release deletes the diamond";
    EXPECT_EQ(liveResultCount, live);

    // A result without a diamond is valid: it is still counted, and mass and price answer zero.
    PlacementResult* empty = MakePlacementResult(nullptr, plane, 0);
    EXPECT_EQ(empty->GetMass(), 0.0);
    EXPECT_EQ(empty->GetPrice(), 0.0);
    empty->Release();
    EXPECT_EQ(liveResultCount, live);
}

// The position in the table matters as well as the id, since the run test below finds options by
// index.
TEST(PlacementOptions, ThirteenInTableOrderWithTheirDefaults)
{
    PROPERTY_SET options;
    DefinePlacementOptions(options);
    int ids[20];
    // Goes in as the room in ids and comes back as the number of options, 13.
    int count = 20;
    options.listIds(ids, &count);
    ASSERT_EQ(count, 13);
    // The three arrays run in parallel and the order is not numeric: at i = 5 they give id 5,
    // "Precision" and 0.001, but at i = 2 the id is 12.
    const int order[] = {1, 2, 12, 3, 6, 5, 7, 8, 9, 10, 13, 14, 11};
    const char* names[] = {"Crystal", "Diamond", "Defect", "Quick", "Bound", "Precision", "Parameter",
                           "Form 1", "Form 2", "Resize", "Appraise", "Scan", "Move 2D"};
    const double defaults[] = {2, 1, 1, 1, 1, 0.001, 1, 2, 0, 1, 2, 0, 0};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(ids[i], order[i]) << i;
        EXPECT_STREQ(options.nameOf(order[i]), names[i]);
        // No default is -1, so a value left unwritten shows up.
        double value = -1;
        // Every option is read as a double here, including those declared as int or bool; 0 means
        // success.
        EXPECT_EQ(options.getValue(order[i], PROPERTY_DOUBLE, &value), 0);
        EXPECT_DOUBLE_EQ(value, defaults[i]) << names[i];
    }
    // Ids run from 1 to 14 with 4 left out, which gives the 13.
    EXPECT_FALSE(options.has(4));
    PROPERTY_DESCRIPTOR precision;
    ASSERT_EQ(options.describe(PLACEMENT_PRECISION, 1, &precision), 0);
    EXPECT_EQ(precision.type, PROPERTY_DOUBLE);
    // The meaning of extra depends on the property: a digit count for this double, a pointer to
    // the text list for the choices below.
    EXPECT_EQ(precision.extra, 5) << "display precision";

    // Choices: an int with its texts; "Full->Simple" twice in "Form 1".
    const std::pair<int, std::vector<std::string>> choices[] = {
        {PLACEMENT_DEFECT, {"None", "Red", "Red & Yellow", "Full"}},
        {PLACEMENT_PARAMETER, {"None", "H", "Rt"}},
        {PLACEMENT_FORM1, {"Circles", "Full->Simple", "Circle or Full", "Full->Simple", "Full"}},
        {PLACEMENT_FORM2, {"None", "Rotate", "Full"}},
        {PLACEMENT_RESIZE, {"None", "Resize", "Vorn", "Fixed Vorn", "2% Fixed Vorn", "Vorn for ScanInMiddle"}},
        {PLACEMENT_APPRAISE, {"None", "Red & Yellow", "Full", "Red"}},
        {PLACEMENT_MOVE2D, {"None", "1"}},
    };
    for (const auto& [id, texts] : choices) {
        PROPERTY_DESCRIPTOR d;
        ASSERT_EQ(options.describe(id, 1, &d), 0) << id;
        EXPECT_EQ(d.type, PROPERTY_INT) << id;
        EXPECT_EQ(d.editKind, 4) << id;
        const auto* list = reinterpret_cast<const PROPERTY_CHOICES*>(d.extra);
        ASSERT_NE(list, nullptr);
        // count leaves out the closing null, so the array holds count + 1 pointers.
        std::vector<std::string> got(list->texts, list->texts + list->count);
        EXPECT_EQ(got, texts) << id;
        EXPECT_EQ(list->texts[list->count], nullptr) << "null-terminated";
    }
    for (int id : {PLACEMENT_QUICK, PLACEMENT_BOUND, PLACEMENT_SCAN}) {
        PROPERTY_DESCRIPTOR d;
        ASSERT_EQ(options.describe(id, 1, &d), 0);
        EXPECT_EQ(d.type, PROPERTY_BOOL) << id;
    }
    for (int id : {PLACEMENT_CRYSTAL, PLACEMENT_DIAMOND}) {
        PROPERTY_DESCRIPTOR d;
        ASSERT_EQ(options.describe(id, 1, &d), 0);
        EXPECT_EQ(d.editKind, 2) << "a plain integer " << id;
    }
}

// The option word and the makers are global state, saved first and put back at the end. The checks
// are EXPECT, not ASSERT, so a failure still reaches the restoring lines.
TEST(PlacementFactory, KindsWithoutMakersGiveNoProcess)
{
    const uint32_t saved = CorvaneOptionWord;
    // The engine installs a maker for each kind; taken out here.
    const PLACEMENT_PROCESS_MAKER second = SetPlacementProcessMaker(PLACEMENT_KIND_SECOND, nullptr);
    // Setting a maker returns the one it replaces, which is kept for the restore.
    const PLACEMENT_PROCESS_MAKER first = SetPlacementProcessMaker(PLACEMENT_KIND_FIRST, nullptr);
    const PLACEMENT_PROCESS_MAKER station = SetPlacementProcessMaker(PLACEMENT_KIND_STATION, nullptr);
    HashTable inputs;
    inputs.useStringKeys();
    for (uint32_t word : {0u, 1u, 0x51u, 0x7u, 0x13u}) {
        CorvaneOptionWord = word;
        EXPECT_EQ(MakeCorvaneProcess(inputs), nullptr) << word;
    }
    CorvaneOptionWord = saved;
    // Starts below zero, so a kind that cannot exist must also give null.
    for (int kind = -1; kind <= 8; ++kind)
        EXPECT_EQ(MakeCorvaneProcessOfKind(inputs, kind), nullptr) << kind;
    SetPlacementProcessMaker(PLACEMENT_KIND_FIRST, first);
    SetPlacementProcessMaker(PLACEMENT_KIND_STATION, station);
    SetPlacementProcessMaker(PLACEMENT_KIND_SECOND, second);
}

// The alive count in the script shows whether each process made was also released, including when
// the run fails.
TEST(PlacementProcess, CountedRunReleasesItsProcessOnEveryPath)
{
    Script script;
    HashTable inputs;
    inputs.useStringKeys();
    ScriptedProcess* process = new ScriptedProcess(inputs, script);
    EXPECT_EQ(process->AddRef(), 2);
    EXPECT_EQ(process->Release(), 1);
    EXPECT_EQ(process->Release(), 0);
    EXPECT_EQ(script.alive, 0);

    // A lambda without captures converts to a plain function pointer, and it can use a static
    // local without capturing it. The pointer is set anew on each run because it outlives script.
    static Script* current = nullptr;
    current = &script;
    auto make = [](HashTable& in) -> IPlacementProcess* { return new ScriptedProcess(in, *current); };
    // The type selects which of the two value fields counts: 4 for the int, 0.5 for the double.
    const RECUT_PLACEMENT_OPTION options[] = {{PLACEMENT_RESIZE, PROPERTY_INT, 4, 0.0},
                                              {PLACEMENT_PRECISION, PROPERTY_DOUBLE, 0, 0.5}};
    // A marker that failed runs must leave untouched.
    double mass = -1;
    const PLANE base(DEVORU(0, 0, 1), 0);
    // Init refused; no diamond input to place; a maker without a process.
    script.initAnswer = 0;
    EXPECT_EQ(RunRecutPlacement(make, inputs, options, 2, base, mass), 0);
    // Init now succeeds, so the run gets further and fails on the empty inputs instead.
    script.initAnswer = 1;
    EXPECT_EQ(RunRecutPlacement(make, inputs, options, 2, base, mass), 0);
    EXPECT_EQ(RunRecutPlacement(nullptr, inputs, options, 2, base, mass), 0);
    EXPECT_EQ(mass, -1);
    EXPECT_EQ(script.alive, 0);
    // Two options were passed but the process saw all 13. Indexes 9 and 5 are the table positions
    // of Resize and Precision.
    ASSERT_EQ(script.options.size(), 13u);
    EXPECT_EQ(script.options[9], (std::pair<int, double>{PLACEMENT_RESIZE, 4}));
    EXPECT_EQ(script.options[5], (std::pair<int, double>{PLACEMENT_PRECISION, 0.5}));
}

}  // namespace
