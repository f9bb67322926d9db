/*
 * Holds the chosen grade class and, for each appraiser title, a table of flags telling which
 * classes each diamond may take. The class value is one global number; the tables live in
 * GradeFlagTableList and are created when first asked for. MakeGradeClassSelection turns both into
 * the selection object. The plain setters only store, while the console command and the choosing
 * functions also raise an event, through which listening panels learn of the change.
 */
#include "ui/rough/GradeClasses.h"

#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/GradingObject.h"
#include "appraise/ParameterDiscount.h"
#include "Diamond/RoughGroup.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "glue_vc/Text.h"
#include "mainlib/Console.h"
#include "mainlib/Events.h"
#include "mainlib/ModuleCommands.h"
#include "report/Sounds.h"
#include "ui/rough/RoughClassification.h"

#include <vector>

namespace {

int gGradeClass = 2;

// A missing name matches any text, so an appraiser that leaves a class unnamed can still be
// compatible.
bool GradeClassesSameText(const char* a, const char* b)
{
    return !a || !b || StrCompareNoCase(a, b) == 0;
}

std::vector<int> ClassesWith(const GRADE_FLAG_TABLE& set, int bit)
{
    std::vector<int> classes;
    for (int i = 0; i < set.classCount(); ++i) {
        if (set.flags[static_cast<size_t>(i)] & bit) {
            classes.push_back(i);
        }
    }
    return classes;
}

// Binds the console command to its handler during static initialisation.
CommandBinding gGradeClassBinding("SetGradeClass", &SetGradeClassCommand);

}  // namespace

int GradeClassValue()
{
    return gGradeClass;
}

void SetGradeClassValue(int value)
{
    gGradeClass = value;
}

// No appraiser, no answer and a negative answer all give 0, so the result can be used as a size.
int GradeClassCount(GradingObject* appraiser)
{
    int n = 0;
    if (!appraiser || !appraiser->query(n, 3, nullptr) || n < 0) {
        return 0;
    }
    return n;
}

const char* GradeClassName(GradingObject* appraiser, int i)
{
    const char* name = nullptr;
    if (!appraiser || !appraiser->text(name, 12, 0.0, i)) {
        return nullptr;
    }
    return name;
}

// The counts must agree, then the names with index 1 to count - 2, ignoring case. For 5 classes
// these are names 1, 2 and 3.
bool SameGradeClasses(GradingObject* a, GradingObject* b)
{
    int na = 0, nb = 0;
    if (!a || !b || !a->query(na, 3, nullptr) || !b->query(nb, 3, nullptr) || na != nb) {
        return false;
    }
    for (int i = 1; i <= na - 2; ++i) {
        if (!GradeClassesSameText(GradeClassName(a, i), GradeClassName(b, i))) {
            return false;
        }
    }
    return true;
}

// Finds the table by title, ignoring case, or creates it. The list keeps ownership, so callers
// must not delete the result or hold it past ClearGradeClassSets. An existing table is returned
// with the size it already has.
GRADE_FLAG_TABLE* GetGradeClassSet(GradingObject* appraiser)
{
    const char* name = appraiser ? appraiser->title() : nullptr;
    if (!name) {
        return nullptr;
    }
    for (GRADE_FLAG_TABLE* set : GradeFlagTableList()) {
        if (StrCompareNoCase(set->moduleName.c_str(), name) == 0) {
            return set;
        }
    }
    auto* set = new GRADE_FLAG_TABLE();
    set->moduleName = name;
    const int n = GradeClassCount(appraiser);
    set->flags.assign(static_cast<size_t>(n), 0);
    // A new table starts with class 2 allowed for both diamonds, so 5 classes give flags on index
    // 2 only. With 2 classes or fewer there is no such index and all flags stay 0.
    if (n > 2) {
        set->flags[2] = GRADE_FIRST_DIAMOND | GRADE_SECOND_DIAMOND;
    }
    GradeFlagTableList().push_back(set);
    return set;
}

void ClearGradeClassSets()
{
    GradeFlagTableListType gone;  // deletes the tables as it goes
    // The shared list is already empty when the tables are destroyed at the end of the scope.
    gone.swap(GradeFlagTableList());
}

// A null set or an index out of range reads as 0, which lets callers skip their own checks.
int GradeClassFlag(const GRADE_FLAG_TABLE* set, int index)
{
    if (!set || index < 0 || index >= set->classCount()) {
        return 0;
    }
    return set->flags[static_cast<size_t>(index)];
}

bool SetGradeClassFlag(GRADE_FLAG_TABLE* set, int index, int flag)
{
    if (!set || index < 0 || index >= set->classCount()) {
        return false;
    }
    set->flags[static_cast<size_t>(index)] = flag;
    return true;
}

// Returns a new object on each call. A single class becomes a list of that one value; "Selected"
// becomes a switch over one list for each diamond, or null when the appraiser has no classes.
GradeClassSelection* MakeGradeClassSelection()
{
    if (gGradeClass != GRADE_CLASS_SELECTED) {
        return new GradeClassList({gGradeClass});
    }
    GRADE_FLAG_TABLE* set = GetGradeClassSet(CurrentParameterAppraiser());
    if (!set || set->classCount() == 0) {
        return nullptr;
    }
    return new GradeClassSwitch(1, new GradeClassList(ClassesWith(*set, GRADE_FIRST_DIAMOND)),
                                new GradeClassList(ClassesWith(*set, GRADE_SECOND_DIAMOND)));
}

// The fixed words are tried before the appraiser's names and work without an appraiser. The
// command returns 0 whether or not the class was found; failure shows only in the printed line.
int SetGradeClassCommand(int argc, char** argv)
{
    const char* text = argc >= 2 ? argv[1] : nullptr;
    int value = 0;
    bool found = false;
    if (text) {
        if (StrCompareNoCase(text, "Selected") == 0) {
            value = GRADE_CLASS_SELECTED;
            found = true;
        } else if (StrCompareNoCase(text, "Fixed") == 0 || StrCompareNoCase(text, "Fixed parameters") == 0) {
            value = GRADE_CLASS_FIXED;
            found = true;
        } else if (StrCompareNoCase(text, "Auto") == 0) {
            value = GRADE_CLASS_AUTO;
            found = true;
        } else if (GradingObject* appraiser = CurrentParameterAppraiser()) {
            const int n = GradeClassCount(appraiser);
            for (int i = 1; !found && (i < n - 1 || (i == 1 && n >= 2)); ++i) {
                const char* name = GradeClassName(appraiser, i);
                if (name && StrCompareNoCase(name, text) == 0) {
                    // Class values are one above the name index, so a match on name 3 stores 4.
                    value = i + 1;
                    found = true;
                }
            }
        }
    }
    if (!found) {
        GetPrintFunction()("Grade class '%s' could not be set\n", text ? text : "null");
        return 0;
    }
    gGradeClass = value;
    RaiseEvent(EVENT_GRADE_CLASS_CHANGED, nullptr);
    return 0;
}

void SetSafeZone(bool state)
{
    for (int i = 0; i < ParameterAppraiserCount(); ++i) {
        if (GradingObject* appraiser = ParameterAppraiserAt(i)) {
            appraiser->setOption(state ? 1 : 0, 36);
        }
    }
}

void SetExternalSpread(bool state)
{
    SetParameterDiscountSwitch(state);
    for (int i = 0; i < ParameterAppraiserCount(); ++i) {
        if (GradingObject* appraiser = ParameterAppraiserAt(i)) {
            // The option is the inverse of the switch: turning external spread on writes 0 here.
            appraiser->setOption(state ? 0 : 1, 33);
        }
    }
}

int ClampGradeClassValue(int value)
{
    const int n = GradeClassCount(CurrentParameterAppraiser());
    // The upper limit never falls below "Selected", even without an appraiser. With 5 classes the
    // top is 4, so 7 becomes 4.
    const int top = n - 1 < GRADE_CLASS_SELECTED ? GRADE_CLASS_SELECTED : n - 1;
    if (value < GRADE_CLASS_SELECTED) {
        return GRADE_CLASS_SELECTED;
    }
    return value > top ? top : value;
}

// The interval appraiser itself does not count: there is a choice only if another one has the same
// classes.
bool OptimizationAppraiserChoosable()
{
    GradingObject* interval = CurrentParameterAppraiser();
    for (int i = 0; interval && i < ParameterAppraiserCount(); ++i) {
        GradingObject* other = ParameterAppraiserAt(i);
        if (other && other != interval && SameGradeClasses(interval, other)) {
            return true;
        }
    }
    return false;
}

// Starts at the requested place and moves on in the direction of the step until an appraiser with
// the interval appraiser's classes is found. The interval appraiser itself always qualifies.
bool StepOptimizationAppraiser(int requested)
{
    const int count = ParameterAppraiserCount();
    GradingObject* interval = CurrentParameterAppraiser();
    if (count > 0 && interval) {
        const int step = requested > IndexOfParameterAppraiser(OptimizationAppraiser()) ? 1 : -1;
        // Wraps at both ends, also for negative numbers: of 4 appraisers, -1 becomes 3 and 4
        // becomes 0. The direction above is taken from the unwrapped request, so a step past the
        // end still counts as forward.
        int index = ((requested % count) + count) % count;
        for (int tried = 0; tried < count; ++tried) {
            GradingObject* candidate = ParameterAppraiserAt(index);
            if (candidate && (candidate == interval || SameGradeClasses(interval, candidate))) {
                SetOptimizationAppraiserValue(candidate);
                AppraisersChanged();
                return true;
            }
            index = ((index + step) % count + count) % count;
        }
    }
    PlaySoundSync("System\\Error.wav");
    return false;
}

bool HasOptimizationIntervals(GradingObject* appraiser)
{
    return appraiser && appraiser->reservedB() != 0;
}

void AppraisersChanged()
{
    // Listeners are told first, then the diamond figures are updated. The type check must precede
    // the cast, as the root can link other objects.
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    for (OBJECT* object : LinkTargets(&FiguresRoot)) {
        if (IsDiamondEntry(object)) {
            static_cast<FIGURE_ENTRY*>(object)->update();
        }
    }
}

bool ChooseIntervalAppraiser(int index)
{
    const int count = ParameterAppraiserCount();
    if (count <= 0) {
        return false;
    }
    GradingObject* interval = ParameterAppraiserAt(index < 0 ? 0 : index >= count ? count - 1 : index);
    if (!interval) {
        return false;
    }
    SetCurrentParameterAppraiser(interval);
    // The interval appraiser also optimises unless it names an associated one that is loaded and
    // has the same classes. Both settings are stored before the event, so listeners see a matching
    // pair.
    GradingObject* optimisation = interval;
    const char* associated = nullptr;
    if (interval->valueText(associated, KIND_ASSOCIATED, nullptr) && associated) {
        GradingObject* named = FindParameterAppraiser(associated);
        if (named && SameGradeClasses(interval, named)) {
            optimisation = named;
        }
    }
    SetOptimizationAppraiserValue(optimisation);
    AppraisersChanged();
    return true;
}

bool ChoosePriceList(int index)
{
    const int count = DiamondAppraiserCount();
    if (count <= 0) {
        return false;
    }
    // An index outside the list is clamped to its first or last entry, unlike the optimisation
    // appraiser, which wraps.
    if (!SelectDiamondAppraiser(index < 0 ? 0 : index >= count ? count - 1 : index)) {
        return false;
    }
    AppraisersChanged();
    return true;
}
