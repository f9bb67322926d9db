/*
 * Checks a cut model against lists of parameter ids and prints the findings. A builder turns one
 * of the zero-separated tables into a COMPATIBILITY_CASE, a COMPATIBILITY_TEST copies that case
 * and refers to an entry, and RunCompatibilityTest puts a clone of the entry's model through three
 * steps: reading, setting, and the side effects of setting. The steps work from the id lists; the
 * internal model supplies just a name. Trial settings are made on further clones, so the steps
 * share one unchanged model and do not depend on each other's outcome.
 */
#include "Diamond/CompatibilityCheck.h"

#include "Diamond/BrilliantCut2.h"
#include "Diamond/ElongatedBrilliants.h"
#include "Diamond/EmeraldCut.h"
#include "Diamond/HeartCut.h"
#include "Diamond/ParameterTable.h"
#include "Diamond/Princess3sCut.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"
#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Each run: the id, the ids that may move with it (itself first), 0; an
// empty run ends the list.
const int kBrilliantRuns[] = {
    43, 43, 49, 3, 5, 47, 54, 2, 85, 86, 46, 87, 50, 7, 0,
    49, 49, 43, 3, 5, 47, 54, 2, 85, 86, 46, 87, 50, 7, 0,
    3, 3, 43, 49, 38, 5, 54, 2, 85, 86, 46, 87, 19, 0,
    38, 38, 5, 47, 54, 2, 85, 86, 46, 87, 50, 7, 19, 0,
    5, 5, 38, 47, 54, 2, 85, 86, 46, 87, 50, 7, 19, 0,
    40, 40, 46, 48, 39, 6, 19, 0,
    80, 80, 56, 57, 0,
    79, 79, 56, 57, 0,
    56, 56, 80, 79, 0,
    57, 57, 80, 79, 0,
    42, 42, 87, 50, 0,
    10, 10, 42, 92, 93, 87, 0,
    92, 92, 42, 10, 87, 0,
    93, 93, 42, 10, 87, 0,
    37, 37, 54, 83, 84, 2, 85, 86, 46, 87, 19, 0,
    2, 2, 54, 37, 83, 84, 85, 86, 46, 87, 19, 0,
    82, 82, 87, 0,
    18, 18, 2, 85, 86, 177, 178, 6, 87, 0,
    177, 177, 2, 85, 86, 18, 178, 6, 87, 0,
    178, 178, 2, 85, 86, 18, 177, 6, 87, 0,
    4, 4, 47, 54, 2, 85, 86, 46, 48, 39, 6, 87, 19, 0,
    48, 48, 47, 54, 2, 85, 86, 46, 4, 39, 6, 87, 19, 0,
    39, 39, 47, 54, 2, 85, 86, 46, 4, 48, 6, 87, 19, 0,
    6, 6, 47, 54, 2, 85, 86, 46, 4, 48, 39, 87, 19, 0,
    41, 41, 87, 50, 0,
    7, 7, 38, 5, 47, 54, 2, 85, 86, 46, 87, 50, 19, 0,
    81, 81, 87, 0,
    47, 0, 54, 0, 83, 0, 84, 0, 85, 0, 86, 0, 46, 0, 87, 0, 50, 0, 19, 0,
    0};

// Rows are directional: setting 43 must move 37, 83 and 84 and leave 2, 85 and 86 alone, while for
// 49 it is the other way round.
const int kPearRuns[] = {
    43, 43, 49, 3, 20, 5, 47, 54, 37, 83, 84, 46, 7, 19, 0,
    49, 49, 43, 3, 20, 5, 47, 54, 2, 85, 86, 46, 7, 0,
    3, 3, 43, 49, 20, 38, 5, 54, 37, 83, 84, 46, 19, 0,
    20, 20, 43, 49, 3, 38, 5, 54, 37, 83, 84, 46, 19, 0,
    38, 38, 5, 47, 54, 37, 83, 84, 46, 7, 19, 0,
    5, 5, 38, 47, 54, 37, 83, 84, 46, 7, 19, 0,
    10, 10, 0,
    37, 37, 54, 83, 84, 2, 85, 86, 46, 19, 0,
    2, 2, 54, 37, 83, 84, 85, 86, 46, 19, 0,
    18, 18, 54, 37, 83, 84, 46, 177, 178, 6, 19, 0,
    177, 177, 54, 37, 83, 84, 46, 18, 178, 6, 19, 0,
    178, 178, 54, 37, 83, 84, 46, 18, 177, 6, 19, 0,
    4, 4, 47, 54, 37, 83, 84, 46, 48, 39, 6, 19, 0,
    48, 48, 47, 54, 2, 85, 86, 46, 4, 39, 6, 19, 0,
    39, 39, 47, 54, 37, 83, 84, 46, 4, 48, 6, 19, 0,
    6, 6, 47, 54, 37, 83, 84, 46, 4, 48, 39, 19, 0,
    7, 7, 38, 5, 47, 54, 37, 83, 84, 46, 19, 0,
    47, 0, 54, 0, 83, 0, 84, 0, 85, 0, 86, 0, 46, 0, 19, 0,
    0};

// 19 and 87 have empty lists, so they are read in step 1 but need not accept a value. 87 is in no
// other row either; BuildPrincess3sCase therefore excludes it from the comparison, or a set that
// moves it would be reported.
const int kPrincess3sRuns[] = {
    7, 7, 19, 5, 38, 0,
    4, 4, 23, 24, 6, 39, 48, 19, 0,
    23, 23, 0,
    24, 24, 4, 6, 39, 48, 19, 0,
    29, 29, 0,
    30, 30, 0,
    6, 6, 4, 24, 39, 48, 19, 0,
    39, 39, 4, 24, 6, 48, 19, 0,
    48, 48, 4, 24, 6, 39, 19, 0,
    19, 0,
    33, 33, 0,
    2, 2, 37, 83, 84, 19, 0,
    37, 37, 2, 83, 84, 19, 0,
    83, 83, 2, 37, 84, 19, 0,
    84, 84, 2, 37, 83, 19, 0,
    10, 10, 4, 24, 0,
    87, 0,
    3, 3, 19, 44, 43, 49, 20, 21, 5, 38, 0,
    44, 44, 19, 3, 43, 49, 20, 21, 5, 38, 0,
    43, 43, 7, 3, 44, 49, 20, 21, 0,
    49, 49, 7, 3, 44, 43, 20, 21, 0,
    20, 20, 19, 3, 44, 43, 49, 21, 5, 38, 0,
    21, 21, 7, 3, 44, 43, 49, 20, 0,
    26, 26, 3, 44, 43, 49, 20, 21, 0,
    5, 5, 7, 19, 38, 0,
    38, 38, 7, 19, 5, 0,
    88, 88, 0,
    89, 89, 0,
    0};

// Dependencies can run one way: setting 33 must move 34, but setting 34 must move 167 and leave 33
// fixed. An id without a row of its own, such as 19 here, is not compared, since only ids that
// open a row become settable ids.
const int kEmeraldRuns[] = {
    2, 2, 19, 37, 0,
    3, 3, 5, 19, 20, 26, 38, 43, 49, 156, 157, 158, 0,
    4, 4, 6, 19, 23, 24, 25, 29, 39, 48, 159, 160, 161, 0,
    5, 5, 7, 19, 26, 38, 156, 157, 158, 0,
    6, 6, 4, 19, 23, 24, 25, 29, 39, 48, 159, 160, 161, 0,
    7, 7, 5, 19, 26, 38, 156, 157, 158, 0,
    10, 10, 0,
    20, 20, 3, 5, 19, 26, 38, 43, 49, 156, 157, 158, 0,
    21, 21, 5, 19, 26, 38, 156, 157, 158, 0,
    22, 22, 5, 19, 26, 38, 156, 157, 158, 0,
    23, 23, 4, 6, 19, 29, 39, 48, 159, 160, 161, 0,
    24, 24, 6, 19, 29, 39, 48, 159, 160, 161, 0,
    25, 25, 6, 19, 29, 39, 48, 159, 160, 161, 0,
    26, 26, 5, 19, 28, 38, 156, 157, 158, 0,
    27, 27, 5, 19, 28, 38, 157, 158, 0,
    28, 28, 5, 7, 19, 38, 158, 0,
    29, 29, 6, 19, 31, 39, 48, 159, 160, 161, 0,
    30, 30, 6, 19, 31, 39, 48, 160, 161, 0,
    31, 31, 6, 19, 29, 39, 48, 159, 160, 161, 0,
    33, 33, 34, 0,
    34, 34, 167, 0,
    37, 37, 2, 19, 0,
    38, 38, 5, 7, 19, 26, 156, 157, 158, 0,
    39, 39, 4, 6, 19, 23, 24, 25, 29, 48, 159, 160, 161, 0,
    43, 43, 3, 7, 20, 21, 22, 49, 0,
    48, 48, 4, 6, 19, 23, 24, 25, 29, 39, 159, 160, 161, 0,
    49, 49, 3, 7, 20, 21, 22, 43, 0,
    156, 156, 5, 19, 26, 27, 28, 38, 158, 0,
    157, 157, 5, 19, 27, 28, 38, 158, 0,
    158, 158, 5, 7, 19, 28, 38, 0,
    159, 159, 6, 19, 29, 30, 31, 39, 48, 161, 0,
    160, 160, 6, 19, 30, 31, 39, 48, 161, 0,
    161, 161, 6, 19, 25, 31, 39, 48, 0,
    167, 167, 34, 0,
    0};

// The first nine rows list just their own id, so setting one of these must leave the other
// settable ids unchanged.
const int kHeartRuns[] = {
    10, 10, 0,
    18, 18, 0,
    56, 56, 0,
    57, 57, 0,
    4106, 4106, 0,
    4107, 4107, 0,
    4108, 4108, 0,
    4116, 4116, 0,
    4117, 4117, 0,
    3, 3, 19, 38, 43, 0,
    4, 4, 19, 48, 0,
    7, 7, 19, 38, 0,
    37, 37, 19, 0,
    38, 38, 7, 19, 0,
    40, 40, 19, 48, 0,
    43, 43, 3, 7, 0,
    48, 48, 4, 19, 0,
    0};

// Two readings closer than this count as equal. The trial settings that are kept lie more than
// 1e-6 from the start value, a hundred times as much, so a value that took its setting is told
// apart from one that stayed.
constexpr double kSame = 1e-8;
// Settings this close to the start value are skipped, as they could not show a clear move. It
// happens near h = -0.01, where both formulas return about h: -0.01 x 1.001 + 0.00001 = -0.01.
constexpr double kNoOffset = 0.000001;

std::string Name(int id)
{
    return ParameterNameText(id, 120);
}

bool Contains(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

void AppendOnce(std::vector<int>& list, int id)
{
    if (!Contains(list, id))
        list.push_back(id);
}

const char* Plural(size_t n)
{
    return n > 1 ? "s" : "";
}

double UpSetting(double h)
{
    // The fixed part gives a step even at h = 0, where the factor alone would change nothing: 0
    // becomes 0.00001, and 50 becomes 50.05001.
    return h * 1.001 + 0.00001;
}

double DownSetting(double h)
{
    return h * 0.999 - 0.00001;
}

// Sets the value on a fresh clone of m: false when refused; otherwise the
// clone recalculated in *clone.
bool SetOnClone(std::unique_ptr<DIAMOND_PRICE>& clone, DIAMOND_PRICE* m, int id, double value)
{
    // A new clone for each setting keeps m at its start values, from which later settings are
    // computed and against which they are compared.
    clone.reset(m->cloneSelf());
    if (!clone || !clone->setValue(id, &value))
        return false;
    clone->recalculate();
    return true;
}

// Step 2's try of one setting: refused clears ok; a read-back off the
// setting marks changed. got keeps what was read.
void TrySetting(DIAMOND_PRICE* m, int id, double h, double setting, int& ok, int& changed, double& got)
{
    // A skipped setting leaves ok, changed and got as the caller initialised them, so it counts as
    // accepted and exact.
    if (std::fabs(setting - h) <= kNoOffset)
        return;
    std::unique_ptr<DIAMOND_PRICE> c;
    if (!SetOnClone(c, m, id, setting)) {
        ok = 0;
        return;
    }
    if (c->getValue(id, &got) && std::fabs(setting - got) > kSame)
        changed = 1;
}

void PrintList(PRINT_FUNCTION print, const std::vector<int>& ids)
{
    for (int id : ids)
        print("\t%s\n", Name(id).c_str());
}

bool StepOne(DIAMOND_PRICE* m, COMPATIBILITY_TEST* test)
{
    std::vector<int> missing;
    for (int id : test->expected.readIds) {
        double value = 0;
        if (!m->getValue(id, &value))
            missing.push_back(id);
    }
    if (missing.empty()) {
        GetPrintFunction()("Step 1. Full parameter list for GetParameter functions checked.\n");
        return true;
    }
    error_printf("Step 1 failed. GetParameter does not support %i parameter%s for %s:\n",
                 static_cast<int>(missing.size()), Plural(missing.size()), test->getName());
    PrintList(&error_printf, missing);
    return false;
}

bool StepTwo(DIAMOND_PRICE* m, COMPATIBILITY_TEST* test)
{
    std::vector<int> notSet, differs, broken;
    for (const COMPATIBILITY_EXPECTATION& e : test->expected.expectations) {
        double h = 0;
        // Ids that must not be settable have no setting to check, and unreadable ones were already
        // listed by step 1.
        if (e.allowed.empty() || !m->getValue(e.id, &h))
            continue;
        const double up = UpSetting(h), down = DownSetting(h);
        int okUp = 1, okDown = 1, changed = 0;
        // Starting at the settings themselves makes a skipped or refused try look exact; a refusal
        // shows in okUp or okDown instead.
        double H = up, F = down;
        TrySetting(m, e.id, h, up, okUp, changed, H);
        TrySetting(m, e.id, h, down, okDown, changed, F);
        if (changed == 0 && okDown == 1)
            continue;
        // The unset test comes first because a value that stayed at h also misses its setting.
        // With h = 50 and settings 50.05001 and 49.94999, reading back 50 both times means not
        // set, 50.04 after the first means a differing value, and a refusal of both lands in
        // broken.
        if (okUp == 1 && std::fabs(h - H) < kSame && okDown == 1 && std::fabs(h - F) < kSame)
            notSet.push_back(e.id);
        else if ((okUp == 1 && std::fabs(up - H) > kSame) || (okDown == 1 && std::fabs(down - F) > kSame))
            differs.push_back(e.id);
        else
            broken.push_back(e.id);
    }
    if (notSet.empty() && differs.empty() && broken.empty()) {
        GetPrintFunction()("Step 2. SetParameter function checked.\n");
        return true;
    }
    error_printf("Step 2 failed. SetParameter does not work properly.\n");
    const struct {
        const std::vector<int>* ids;
        const char* format;
    } lists[] = {{&notSet, "%i parameter%s haven't been set:\n"},
                 {&differs, "%i parameter%s differ from the setting value:\n"},
                 {&broken, "%i parameter%s does not work:\n"}};
    for (const auto& l : lists) {
        if (l.ids->empty())
            continue;
        error_printf(l.format, static_cast<int>(l.ids->size()), Plural(l.ids->size()));
        PrintList(&error_printf, *l.ids);
    }
    return false;
}

// Compares every settable parameter of the set clone with m.
void CollectMoves(DIAMOND_PRICE* m, DIAMOND_PRICE* c, const COMPATIBILITY_CASE& expected,
                  const std::vector<int>& allowed, std::vector<int>& movedWrongly, std::vector<int>& stuck)
{
    for (int p : expected.settableIds) {
        double a = 0, b = 0;
        if (!c->getValue(p, &a) || !m->getValueById(p, &b))
            continue;
        const bool mayMove = Contains(allowed, p);
        // Listed ids are required to move, not merely allowed to: one that keeps its value in
        // either direction is stuck. The list starts with the set id itself, so a set that is
        // accepted without effect is caught here as well.
        if (mayMove && std::fabs(a - b) < kSame)
            AppendOnce(stuck, p);
        else if (!mayMove && std::fabs(a - b) > kSame)
            AppendOnce(movedWrongly, p);
    }
}

bool StepThree(DIAMOND_PRICE* m, COMPATIBILITY_TEST* test)
{
    bool failed = false;
    const COMPATIBILITY_CASE& expected = test->expected;
    for (const COMPATIBILITY_EXPECTATION& e : expected.expectations) {
        double h = 0;
        if (!m->getValue(e.id, &h))
            continue;
        int settable = 1;
        std::vector<int> movedWrongly, stuck;
        for (const double setting : {UpSetting(h), DownSetting(h)}) {
            if (std::fabs(setting - h) <= kNoOffset)
                continue;
            std::unique_ptr<DIAMOND_PRICE> c;
            if (!SetOnClone(c, m, e.id, setting)) {
                settable = 0;
                continue;
            }
            CollectMoves(m, c.get(), expected, e.allowed, movedWrongly, stuck);
        }
        // A refusal is expected for an id with an empty list. If the model accepts the set after
        // all, the settable ids that moved, the id itself included, land in movedWrongly.
        if (e.allowed.empty())
            settable = 1;
        if (movedWrongly.empty() && stuck.empty() && settable)
            continue;
        if (!failed)
            error_printf("Step 3 failed. Some parameters could not specify dependency list.\n");
        failed = true;
        const std::string name = Name(e.id);
        if (!movedWrongly.empty()) {
            error_printf("Parameter%s changed (should be fixed) during set '%s':\n", Plural(movedWrongly.size()),
                         name.c_str());
            PrintList(&error_printf, movedWrongly);
        }
        if (!stuck.empty()) {
            error_printf("Parameter%s fixed (should be changed) during set '%s':\n", Plural(stuck.size()),
                         name.c_str());
            PrintList(&error_printf, stuck);
        }
        if (!settable)
            error_printf("Parameter %s could not be set\n", name.c_str());
    }
    if (!failed)
        GetPrintFunction()("Step 3. Dependence parameter list checked.\n");
    return !failed;
}

const char* CuttingNameText(DIAMOND_PRICE* model)
{
    const char* name = model ? model->cuttingName() : nullptr;
    return name ? name : "";
}

}  // namespace

// Defined here and not in the header, where DIAMOND_PRICE is only declared: unique_ptr needs the
// full type to delete the model.
COMPATIBILITY_CASE::COMPATIBILITY_CASE() = default;
COMPATIBILITY_CASE::~COMPATIBILITY_CASE() = default;

// Each run is cut at its 0: "33, 33, 34, 0" gives id 33 with the allowed ids 33 and 34. A run that
// starts with 0 ends the loop, so a table without that final 0 would be read past its end. A case
// that was filled before is emptied first and its old model deleted.
void BuildCompatibilityCase(COMPATIBILITY_CASE& out, const int* runs, int excluded, DIAMOND_PRICE* model)
{
    out.model.reset(model);
    out.readIds.clear();
    out.settableIds.clear();
    out.expectations.clear();
    while (*runs != 0) {
        COMPATIBILITY_EXPECTATION e{*runs++, {}};
        while (*runs != 0)
            e.allowed.push_back(*runs++);
        ++runs;
        out.readIds.push_back(e.id);
        // An excluded id keeps its reading check and its expectation; it is just left out of the
        // ids that CollectMoves compares.
        if (e.id != excluded)
            out.settableIds.push_back(e.id);
        out.expectations.push_back(std::move(e));
    }
}

void BuildBrilliantCase(COMPATIBILITY_CASE& out)
{
    BuildCompatibilityCase(out, kBrilliantRuns, 0, new BRILLIANT_CUT2);
}

void BuildPearCase(COMPATIBILITY_CASE& out)
{
    BuildCompatibilityCase(out, kPearRuns, 0, new PEAR_CUT);
}

void BuildPrincess3sCase(COMPATIBILITY_CASE& out)
{
    BuildCompatibilityCase(out, kPrincess3sRuns, 87, new PRINCESS_3S_CUT);
}

void BuildEmeraldCase(COMPATIBILITY_CASE& out)
{
    BuildCompatibilityCase(out, kEmeraldRuns, 0, new EMERALD_CUT);
}

void BuildHeartCase(COMPATIBILITY_CASE& out)
{
    BuildCompatibilityCase(out, kHeartRuns, 0, new HEART_CUT);
}

const COMPATIBILITY_CASE_BUILDER* CompatibilityCaseBuilders()
{
    // The table is static, so the returned pointer stays valid. A new builder needs
    // COMPATIBILITY_CASE_COUNT raised with it; a count above the number of builders would leave
    // null pointers at the end.
    static const COMPATIBILITY_CASE_BUILDER builders[COMPATIBILITY_CASE_COUNT] = {
        &BuildBrilliantCase, &BuildPearCase, &BuildPrincess3sCase, &BuildEmeraldCase, &BuildHeartCase};
    return builders;
}

COMPATIBILITY_TEST::COMPATIBILITY_TEST(const COMPATIBILITY_CASE& source, DIAMOND_ENTRY* entry)
    : NAMED_OBJECT(source.model ? CuttingNameText(source.model.get()) : "Diamond"), entry_(entry)
{
    flags |= OBJECT_DELETE_UNLINKED;
    // The unique_ptr makes the case uncopyable as a whole, so its members are copied one by one; a
    // member added to COMPATIBILITY_CASE must be added here too.
    if (source.model)
        expected.model.reset(source.model->cloneSelf());
    expected.readIds = source.readIds;
    expected.settableIds = source.settableIds;
    expected.expectations = source.expectations;
}

COMPATIBILITY_TEST::~COMPATIBILITY_TEST() = default;

DIAMOND_ENTRY* COMPATIBILITY_TEST::entry()
{
    OBJECT* target = entry_.get();
    return IsDiamondEntry(target) ? static_cast<DIAMOND_ENTRY*>(target) : nullptr;
}

void RunCompatibilityTest(COMPATIBILITY_TEST* test)
{
    DIAMOND_ENTRY* entry = test ? test->entry() : nullptr;
    if (!entry || !entry->model)
        return;
    std::unique_ptr<DIAMOND_PRICE> m(entry->model->cloneSelf());
    if (!m)
        return;
    // The results are stored first so that all three steps run and report; calling them inside the
    // && would stop at the first failure.
    const bool one = StepOne(m.get(), test);
    const bool two = StepTwo(m.get(), test);
    const bool three = StepThree(m.get(), test);
    if (one && two && three)
        GetPrintFunction()("Cutting '%s' compatible with internal '%s' cutting.\n", CuttingNameText(m.get()),
                           CuttingNameText(test->expected.model.get()));
}
