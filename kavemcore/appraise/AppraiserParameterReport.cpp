/*
 * Prints five sections about one diamond under one appraiser, all based on the bounds table the
 * appraiser holds for the diamond's cut. ReportAppraiserParameters collects the table's parameter
 * keys into a Report and runs the sections in order. The order matters: the first section fills
 * the candidates list that the last one probes for movement. Trial settings are made on clones,
 * whose values are then compared with the diamond's own or with the table's intervals.
 */
#include "appraise/AppraiserParameterReport.h"

#include "Diamond/CuttingRegistry.h"
#include "Diamond/ParameterTable.h"
#include "document/DiamondPrice.h"
#include "appraise/CuttingPresets.h"
#include "appraise/FixedOptimization.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"
#include "appraise/SetFigures.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// Shared tolerance: smaller differences count as no movement, as a zero-width interval, or as a
// rate of exactly 1.
constexpr double kSame = 1e-8;
// Degrees per radian.
constexpr double kDegrees = 57.29577951308232;

std::string Name(int id)
{
    return ParameterNameText(id, 80);
}

// Keeps a null name from reaching a %s.
const char* Text(const char* text)
{
    return text ? text : "";
}

// Borrows the diamond, the appraiser and the table, so it must not outlive them. The order of keys
// fixes the column order of the printed rows, and candidates stays empty until vornParameters has
// run.
struct Report {
    DIAMOND_PRICE* d;
    GradingObject* a;
    const QUALITY_BOUNDS_TABLE& g;
    std::vector<int> keys;
    std::vector<int> candidates;

    // The query works on the local copy of id and its answer is ignored, so an id it leaves alone
    // comes back unchanged.
    int mapped(int id, int kind) const
    {
        a->query(id, kind, d);
        return id;
    }
    // The column index of keys[i]; -1 when absent.
    int indexAt(int i) const { return i < static_cast<int>(keys.size()) ? g.columnOf(keys[i]) - 1 : -1; }
    std::string qualityText(int k, int q) const
    {
        const char* text = nullptr;
        // The name is asked for at the middle of the mass group: a group from 0.50 to 0.70 asks at
        // 0.60.
        const double mass = (g.massGroups[k].lo + g.massGroups[k].hi) * 0.5;
        if (!a->text(text, KIND_QUALITY_NAME, mass, g.qualityCodes[q]) || !text)
            return "n/a";
        return text;
    }
    void massLine(int k) const;
    void vornParameters();
    void optimisationGroup() const;
    void fixedHeight() const;
    void vornSets() const;
    void dependencies() const;
};

// Maps each table entry twice: the primary id is the one read, the secondary the one set. Only an
// entry whose primary id is bounded by the table and readable on the diamond becomes a candidate.
void Report::vornParameters()
{
    const VORN_PARAMETER* table = VornParameterTable();
    for (int i = 0; i < VORN_PARAMETER_COUNT; ++i) {
        const VORN_PARAMETER& entry = table[i];
        const int get = mapped(entry.id, KIND_PRIMARY);
        double v = 0;
        if (!HasBoundParameter(get, g)) {
            message_printf("Get parameter %s is not defined in Appraiser (for '%s' (%s) optimization).\n",
                           Name(get).c_str(), entry.shortName, Name(entry.id).c_str());
        } else if (!d->getValue(get, &v)) {
            message_printf("Get parameter '%s' (%s) is not defined in diamond (could not receive current value).\n",
                           entry.shortName, Name(get).c_str());
        } else {
            const int set = mapped(entry.id, KIND_SECONDARY);
            candidates.push_back(get);
            // The unit is not looked up, so the value is shown raw, as a percentage and as radians
            // turned to degrees: 0.6 gives 0.6000 : 60.000% : 34.377°.
            GetPrintFunction()("Vorn parameter '%s' (%s): %s -> %s. Current value (%.4f : %.3f%% : %.3f\xC2\xB0).\n",
                               entry.shortName, Name(entry.id).c_str(), Name(get).c_str(), Name(set).c_str(), v,
                               v * 100, v * kDegrees);
        }
    }
}

void Report::massLine(int k) const
{
    GetPrintFunction()("Mass: %.3f %.3f.", g.massGroups[k].lo, g.massGroups[k].hi);
    for (int key : keys) {
        const int column = g.columnOf(key);
        // columnOf counts from 1, hence the flag at column - 1; the range test comes first so that
        // an absent key's 0 never indexes before the array.
        const bool starred = column > 0 && column <= g.parameterCount && (g.parameterFlags[column - 1] & 1);
        GetPrintFunction()(" %s%s", Name(key).c_str(), starred ? "*" : "");
    }
    GetPrintFunction()("\n");
}

void Report::optimisationGroup() const
{
    GetPrintFunction()("Optimization group for cut '%s' in appraiser '%s'.\n", Text(d->cuttingName()), Text(a->title()));
    for (int k = 0; k < g.massGroupCount; ++k) {
        massLine(k);
        for (int q = 0; q < g.qualityCount; ++q) {
            GetPrintFunction()("\t'%s':\t", qualityText(k, q).c_str());
            for (int i = 0; i < g.parameterCount; ++i) {
                const int j = indexAt(i);
                if (j < 0)
                    GetPrintFunction()("   ??? ???");
                else
                    GetPrintFunction()("   %.4f %.4f", g.cell(k, q, j).min, g.cell(k, q, j).max);
            }
            GetPrintFunction()("\n");
            for (int i = 0; i < g.parameterCount; ++i) {
                const int j = indexAt(i);
                if (j < 0)
                    continue;
                const BOUND_PAIR& b = g.cell(k, q, j);
                const std::string name = Name(keys[i]);
                if (b.min > b.max)
                    error_printf("Wrong interval for parameter '%s': %.4f %.4f.\n", name.c_str(), b.min, b.max);
                // Each quality's interval must contain that of the quality before it. With 0.55 to
                // 0.62 before and 0.56 to 0.65 now, 0.55 falls outside and is reported.
                if (q > 0) {
                    const BOUND_PAIR& before = g.cell(k, q - 1, j);
                    if (before.min < b.min || before.max > b.max)
                        error_printf("Conflict with previous group for parameter '%s'. Interval (%.4f %.4f) does not "
                                     "contain (%.4f %.4f).\n",
                                     name.c_str(), b.min, b.max, before.min, before.max);
                }
            }
        }
    }
}

void Report::fixedHeight() const
{
    // The check gets the model found under the cut's name, not the diamond itself; this function
    // owns that model, and without one the section prints nothing.
    std::unique_ptr<DIAMOND_PRICE> m(FindCuttingByName(d->cuttingName()));
    if (m)
        CheckFixedOptimizationParameters(m.get(), a);
}

// One request goes through three steps: KIND_SET_VORN finds the matches, KIND_SET_APPLY puts the
// chosen one on a clone, and KIND_SET_RELEASE ends it. The release is skipped only when the first
// step answers false, so a new early exit from the match loop must still reach it.
void Report::vornSets() const
{
    for (int k = 0; k < g.massGroupCount; ++k) {
        massLine(k);
        for (int q = 0; q < g.qualityCount; ++q) {
            GetPrintFunction()("%s:\n", qualityText(k, q).c_str());
            FIXED_CUT_QUERY request;
            request.group = g.qualityCodes[q];
            if (!a->queryExtra(&request, KIND_SET_VORN, d))
                continue;
            for (int t = 0; t < request.matchCount; ++t) {
                // A fresh clone per match keeps one set's values from carrying over into the next.
                std::unique_ptr<DIAMOND_PRICE> c(d->cloneSelf());
                if (!c)
                    continue;
                request.chosen = t;
                if (!a->queryExtra(&request, KIND_SET_APPLY, c.get()))
                    continue;
                GetPrintFunction()("    %2i:", t + 1);
                for (int i = 0; i < g.parameterCount; ++i) {
                    const int j = indexAt(i);
                    double x = 0;
                    if (j < 0 || !c->getValue(keys[i], &x)) {
                        GetPrintFunction()(" ???");
                        continue;
                    }
                    const BOUND_PAIR& b = g.cell(k, q, j);
                    // Prints the position inside the interval, 0 at min and 1 at max, with values
                    // outside that span lying outside the interval: 0.57 in 0.55 to 0.65 gives
                    // 0.2. A zero-width interval has no such position and would divide by zero.
                    if (std::fabs(b.max - b.min) > kSame)
                        GetPrintFunction()(" %.6f", (x - b.min) / (b.max - b.min));
                    else
                        GetPrintFunction()(" 0=1");
                }
                GetPrintFunction()("\n");
            }
            a->queryExtra(&request, KIND_SET_RELEASE, d);
        }
    }
}

void Report::dependencies() const
{
    int total = 0;
    const VORN_PARAMETER* table = VornParameterTable();
    for (int i = 0; i < VORN_PARAMETER_COUNT; ++i) {
        const VORN_PARAMETER& entry = table[i];
        const int get = mapped(entry.id, KIND_PRIMARY);
        double v = 0;
        // The same filter as in vornParameters, so the entries probed here are those that supplied
        // the candidates.
        if (!HasBoundParameter(get, g) || !d->getValue(get, &v))
            continue;
        const int set = mapped(entry.id, KIND_SECONDARY);
        std::vector<int> changed;
        std::vector<double> rates;
        // Four small steps around v, two up and two down; the fixed offset still gives a step when
        // v is 0. For v = 1 the targets are 1.00011, 1.00009, 0.99991 and 0.99989. For v = 0.1 the
        // middle two fall back on v and the probe skips them.
        for (const double target : {v * 1.0001 + 0.00001, v * 1.0001 - 0.00001, v * 0.9999 + 0.00001,
                                    v * 0.9999 - 0.00001})
            ProbeParameterDependence(changed, rates, d, set, v, target, candidates);
        const int n = static_cast<int>(changed.size());
        const std::string label = Name(entry.id), getName = Name(get), setName = Name(set);
        // Independent means that only the parameter read has moved, and at rate 1. Otherwise n,
        // and with it the total, includes that parameter too if it moved.
        if (n == 1 && changed[0] == get && std::fabs(rates[0] - 1) < kSame) {
            GetPrintFunction()("Vorn parameter '%s' (%s): %s -> %s independend.\n", entry.shortName, label.c_str(),
                               getName.c_str(), setName.c_str());
            continue;
        }
        GetPrintFunction()("Vorn parameter '%s' (%s): %s -> %s has %i dependensies.\n", entry.shortName,
                           label.c_str(), getName.c_str(), setName.c_str(), n);
        total += n;
        for (int c = 0; c < n; ++c)
            GetPrintFunction()("\t%s: %.8f\n", Name(changed[c]).c_str(), rates[c]);
    }
    GetPrintFunction()("Total dependensies: %i\n", total);
}

}  // namespace

void AddGroupParameterKey(uintptr_t key, uintptr_t, void* array)
{
    // The pointer slot carries the key's number, not an address; the report casts it back to int.
    static_cast<PtrArray*>(array)->add(reinterpret_cast<void*>(key));
}

void ProbeParameterDependence(std::vector<int>& changed, std::vector<double>& rates, DIAMOND_PRICE* d, int set,
                              double v, double target, const std::vector<int>& candidates)
{
    // Also keeps the divisor target - v of the rate away from zero.
    if (std::fabs(v - target) <= kSame)
        return;
    std::unique_ptr<DIAMOND_PRICE> c(d->cloneSelf());
    if (!c || !c->setValue(set, &target) || c->isCorrect() != 1)
        return;
    c->recalculate();
    for (int p : candidates) {
        double x0 = 0, x1 = 0;
        if (!d->getValue(p, &x0) || !c->getValue(p, &x1) || std::fabs(x0 - x1) <= kSame)
            continue;
        // The first target that moves a parameter fixes its rate; later probes do not overwrite
        // it. This also drops an id that stands twice among the candidates.
        if (std::find(changed.begin(), changed.end(), p) != changed.end())
            continue;
        changed.push_back(p);
        // With v = 0.6 and target = 0.60007, a candidate going from 0.4 to 0.400035 gets the rate
        // 0.000035 / 0.00007 = 0.5.
        rates.push_back((x1 - x0) / (target - v));
    }
}

void ReportAppraiserParameters(DIAMOND_PRICE* d, GradingObject* a)
{
    if (!d) {
        error_printf("Appraiser parameters: no diamond.\n");
        return;
    }
    if (!a) {
        error_printf("Appraiser parameters: no current parameter appraiser.\n");
        return;
    }
    const QUALITY_BOUNDS_TABLE* g = a->tableFor(d);
    if (!g) {
        error_printf("Appraiser parameters: appraiser '%s' has no optimization group for cut '%s'.\n",
                     Text(a->title()), Text(d->cuttingName()));
        return;
    }
    Report report{d, a, *g, {}, {}};
    PtrArray keys;
    g->parameterIndex.forEach(&AddGroupParameterKey, &keys);
    for (int i = 0; i < keys.getCount(); ++i)
        report.keys.push_back(static_cast<int>(keys.at(i)));
    report.vornParameters();
    report.optimisationGroup();
    report.fixedHeight();
    report.vornSets();
    report.dependencies();
}
