/*
 * Decides when a search for a pair of diamonds should end, judging the first two diamonds of a
 * marking by mass, price and time spent. update() takes a marking as the new base: it keeps a
 * clone, restarts the clock, rebuilds both price tables and answers whether going on is
 * worthwhile. shouldStop() answers the opposite question and applies a looser test in each
 * successive time window. The window limits are shared by all rules and edited through the control
 * panel.
 */
#include "Marking/workbench/PairStopRule.h"

#include "C/Thread/ThreadTimes.h"
#include "Marking/solution/Marking.h"
#include "Toy/Workbench.h"
#include "document/DiamondStorage.h"
#include "mainlib/Desktop.h"
#include "optimise/AppraisalBySize.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr double kLowClass = 0.85;
constexpr double kNearClass = 0.95;
constexpr double kHighClass = 1.02;
constexpr double kSameMass = 1.01;
constexpr double kImprovement = 1.005;

// Window limits in seconds. Atomic, so a rule reading on another thread gets a whole value while
// the panel stores a new one.
std::atomic<double> gTimes[PAIR_STOP_TIME_COUNT] = {10.0, 30.0, 120.0};

// The marking's first two diamonds, false without both.
bool FirstTwo(const MARKING* marking, const DIAMOND_STORAGE*& d0, const DIAMOND_STORAGE*& d1)
{
    // The diamonds belong to the marking, so the pointers are good only until that marking is
    // deleted.
    d0 = marking ? marking->getDiamond(0) : nullptr;
    d1 = marking ? marking->getDiamond(1) : nullptr;
    return d0 && d1;
}

int PressApply(void* panel)
{
    static_cast<SL_CONTROL_PANEL*>(panel)->apply();
    return 1;
}

}  // namespace

double PairStopTime(int i)
{
    return i >= 0 && i < PAIR_STOP_TIME_COUNT ? gTimes[i].load() : 0.0;
}

void SetPairStopTime(int i, double seconds)
{
    if (i >= 0 && i < PAIR_STOP_TIME_COUNT)
        gTimes[i].store(seconds);
}

int ClassifyMass(int n, const double* s, double m)
{
    for (int k = 1; k <= n; ++k) {
        if (m < kLowClass * s[k])
            return 2;
        if (m <= kHighClass * s[k])
            return m < kNearClass * s[k] ? 1 : 0;
    }
    return 1;
}

// A mass equal to a step answers that step; past s[n] the answer is s[0].
double NextStepUp(int n, const double* s, double m)
{
    for (int k = 1; k <= n; ++k)
        if (m <= s[k])
            return s[k];
    return s[0];
}

// Reads s and r up to index n + 1. A mass exactly on s[k] already earns r[k]: with s[1] = 1.0 and
// s[2] = 1.5, both 1.0 and 1.2 use r[1].
double PriceAtMass(int n, const double* s, const double* r, double m)
{
    for (int k = 1; k <= n + 1; ++k)
        if (m < s[k])
            return m * r[k - 1];
    return m * r[n + 1];
}

int ClassifyMass(const AppraisalBySizeTable& table, double m) { return ClassifyMass(table.count(), table.sizes(), m); }

double NextStepUp(const AppraisalBySizeTable& table, double m) { return NextStepUp(table.count(), table.sizes(), m); }

double PriceAtMass(const AppraisalBySizeTable& table, double m)
{
    return PriceAtMass(table.count(), table.sizes(), table.perCarat(), m);
}

bool STOP_RULE::update(const MARKING*) { return true; }
bool STOP_RULE::shouldStop(const MARKING*) { return false; }
STOP_RULE::~STOP_RULE() = default;

PAIR_STOP_RULE::PAIR_STOP_RULE(bool sameMassMode) : sameMassMode_(sameMassMode) {}

PAIR_STOP_RULE::~PAIR_STOP_RULE()
{
    DeleteAppraisalBySizeTable(tables_[0]);
    DeleteAppraisalBySizeTable(tables_[1]);
    delete best_;
}

void PAIR_STOP_RULE::keepBest(const MARKING* marking)
{
    // Cloned before the old copy is deleted, so marking may be best_ itself.
    MARKING* copy = marking->clone();
    delete best_;
    best_ = copy;
}

double PAIR_STOP_RULE::elapsed() const
{
    double now = 0;
    if (userTimeKnown_ && GetThreadUserTime(&now))
        return now - userTime_;
    // No thread time: the process clock since the last update.
    return static_cast<double>(std::clock() - clock_) / CLOCKS_PER_SEC;
}

// True means carry on. A null marking changes nothing.
bool PAIR_STOP_RULE::update(const MARKING* marking)
{
    if (!marking)
        return true;
    keepBest(marking);
    clock_ = std::clock();
    userTime_ = 0;
    userTimeKnown_ = GetThreadUserTime(&userTime_);
    if (!userTimeKnown_)
        userTime_ = 0;
    const DIAMOND_STORAGE *d0, *d1;
    if (!FirstTwo(best_, d0, d1))
        return false;
    total_ = previousTotal_ = d0->price + d1->price;
    smallerMass_ = std::min(d0->roundedMass, d1->roundedMass);
    DeleteAppraisalBySizeTable(tables_[0]);
    DeleteAppraisalBySizeTable(tables_[1]);
    tables_[0] = d0->model ? MakeAppraisalBySizeTable(*d0->model) : nullptr;
    tables_[1] = d1->model ? MakeAppraisalBySizeTable(*d1->model) : nullptr;
    if (!tables_[0] || !tables_[1])
        return false;
    if (sameMassMode_)
        return true;
    const double m0 = d0->roundedMass, m1 = d1->roundedMass;
    const int c0 = ClassifyMass(*tables_[0], m0);
    const int c1 = ClassifyMass(*tables_[1], m1);
    if (c0 == 0 || c1 == 0)
        return true;
    // Tries lifting diamond 0 to its next step at the other's expense: masses 0.9 and 1.2 with
    // step 1.0 become 1.0 and 1.1. Going on pays only if that split is worth more than the present
    // total.
    if (c0 == 1) {
        const double h = NextStepUp(*tables_[0], m0);
        return total_ < PriceAtMass(*tables_[1], m0 + m1 - h) + PriceAtMass(*tables_[0], h);
    }
    if (c1 == 1) {
        const double h = NextStepUp(*tables_[1], m1);
        return total_ < PriceAtMass(*tables_[0], m0 + m1 - h) + PriceAtMass(*tables_[1], h);
    }
    return false;
}

bool PAIR_STOP_RULE::shouldStop(const MARKING* marking)
{
    // Without both tables there is nothing to compare, so this call sets the base instead.
    if (!tables_[0] || !tables_[1])
        return !update(marking);
    // Replaces the kept marking but not the clock, which still runs from the last update(). With
    // null the kept one is judged again.
    if (marking)
        keepBest(marking);
    const DIAMOND_STORAGE *d0, *d1;
    if (!FirstTwo(best_, d0, d1))
        return true;
    const double m0 = d0->roundedMass, m1 = d1->roundedMass;
    const double smaller = std::min(m0, m1);
    const double larger = std::max(m0, m1);
    const double sum = d0->price + d1->price;
    const double e = elapsed();
    bool stop;
    if (e < PairStopTime(0)) {
        stop = false;
    } else if (e < PairStopTime(1)) {
        if (sameMassMode_) {
            // The lighter diamond is classified by its own table.
            const AppraisalBySizeTable& own = *tables_[m0 <= m1 ? 0 : 1];
            stop = larger < kSameMass * smaller && ClassifyMass(own, smaller) != 0;
        } else {
            stop = ClassifyMass(*tables_[0], m0) == 2 && ClassifyMass(*tables_[1], m1) == 2;
        }
    } else if (e < PairStopTime(2)) {
        // Stops when the gain is under half a percent: from 1.000, a smaller mass of 1.004 stops
        // and 1.006 goes on.
        if (sameMassMode_)
            stop = larger < kSameMass * smaller && smallerMass_ * kImprovement > smaller;
        else
            stop = previousTotal_ * kImprovement > sum;
    } else {
        stop = true;
    }
    // Recorded after the decision, because the tests above need the earlier values. previousTotal_
    // holds the total before the latest rise.
    if (total_ < sum) {
        previousTotal_ = total_;
        total_ = sum;
    }
    if (smallerMass_ < smaller)
        smallerMass_ = smaller;
    return stop;
}

PAIR_STOP_RULE* MakePairStopRule(bool sameMassMode) { return new PAIR_STOP_RULE(sameMassMode); }

void DeletePairStopRule(PAIR_STOP_RULE* rule) { delete rule; }

SL_CONTROL_PANEL::SL_CONTROL_PANEL() : EDIT_PANEL(nullptr, 650, 150, 256, 128, "SL control panel")
{
    const char* const names[PAIR_STOP_TIME_COUNT] = {"Time1", "Time2", "Time3"};
    for (int i = 0; i < PAIR_STOP_TIME_COUNT; ++i) {
        new TEXT_LABEL(window, 10, 32 + 20 * i, names[i]);
        times[i] = new NUMBER_EDIT(this, 68, 30 + 20 * i, 66);
        times[i]->setValue(PairStopTime(i));
        times[i]->attach();
    }
    applyButton = MakeCaptionButton(window, 148, 40, 74, 40, "Apply", &PressApply, this,
                                    "Use these times in every pair stop rule");
}

SL_CONTROL_PANEL::~SL_CONTROL_PANEL() = default;

void SL_CONTROL_PANEL::apply()
{
    // The limits are stored as typed, without ordering them. With 30, 20 and 120 the second window
    // is empty, and shouldStop() goes from the first straight to the third.
    for (int i = 0; i < PAIR_STOP_TIME_COUNT; ++i)
        SetPairStopTime(i, times[i]->getValue());
}

int OpenSlControlPanel(void*)
{
    auto* panel = new SL_CONTROL_PANEL;
    RepaintDesktop();
    panel->show(1);
    return 1;
}

void InstallSlControlPanel() { SetWorkbenchPanelKind("SL control panel", &OpenSlControlPanel); }
