/*
 * Gives the optimisation-set tests a cut whose parameters depend on each other and an appraiser
 * that answers from plain fields. A test fills the public maps and fields first and then hands
 * both objects to the engine code. Fixed-cut sets go through the appraiser in steps: a set is
 * selected, its members are applied to a diamond by setting its parameters, and the set is
 * released. What the engine prints meanwhile lands in the shared terminal queue, which the capture
 * empties at both ends of a test.
 */
#pragma once
// A linked cut model and a scriptable appraiser for the optimisation-set
// tests.

#include "GradingTestSupport.h"

#include "appraise/QualityBoundsTable.h"
#include "appraise/CuttingPresets.h"
#include "document/GradingObject.h"
#include "glue_vc/Print.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gtest_grading {

// A cube whose parameters may be aliases of stored ones (writing the alias
// writes the target) or values derived from the stored ones (read only).
class LinkedModel : public dtest::CubeModel {
public:
    using Derive = std::function<double(const std::map<int, double>&)>;

    // The derived values are looked up under the id asked for, before the alias is followed, so an
    // id in both maps reads as derived. A derive function gets the stored parameters only: it sees
    // no aliases and no other derived values.
    int getValueById(int id, double* out) override
    {
        auto d = derived.find(id);
        if (d != derived.end()) {
            *out = d->second(parameters);
            return 1;
        }
        return dtest::CubeModel::getValueById(Target(id), out);
    }
    // The effect is looked up under the id asked for, not under the alias target. With alias[24] =
    // 6, setting 24 writes parameter 6 but runs effects[24] and not effects[6].
    int setValueById(int id, const double* in) override
    {
        // Answering 0 is what makes a derived value read only for the engine.
        if (derived.count(id))
            return 0;
        const int done = dtest::CubeModel::setValueById(Target(id), in);
        auto e = effects.find(id);
        if (done && e != effects.end())
            e->second(parameters, *in);
        return done;
    }
    // The three maps belong to this class and have to be copied here. Without them the copy would
    // be a plain cube whose parameters no longer move together. The caller owns the result.
    LinkedModel* cloneCutting() override
    {
        auto* clone = new LinkedModel;
        copyCutting(clone);
        clone->alias = alias;
        clone->derived = derived;
        clone->effects = effects;
        return clone;
    }
    DIAMOND_PRICE* cloneSelf() override
    {
        LinkedModel* clone = cloneCutting();
        clone->recalculate();
        return clone;
    }

    std::map<int, int> alias;
    std::map<int, Derive> derived;
    // Run after a successful set of the id, with the value set.
    std::map<int, std::function<void(std::map<int, double>&, double)>> effects;

private:
    // Follows one alias only: an alias of an alias ends at the middle id.
    int Target(int id) const
    {
        auto a = alias.find(id);
        return a == alias.end() ? id : a->second;
    }
};

// Members of a fixed-cut set: parameter values applied to the model.
using SetMember = std::map<int, double>;

// An appraiser answering from its fields; everything else fails.
class ScriptedAppraiser : public GradingObject {
public:
    // The text given out points into selectionText, so it holds only until that field changes.
    int valueText(const char*& out, int kind, DIAMOND_PRICE*) override
    {
        if (kind != KIND_CUT_SELECTION || selectionText.empty())
            return 0;
        out = selectionText.c_str();
        return 1;
    }
    // An unknown value is handled in two ways: the primary and secondary kinds leave it as it is
    // and succeed, while an unknown colour fails. A grade needs both the grade function and a
    // diamond.
    int query(int& inout, int kind, DIAMOND_PRICE* diamond) override
    {
        switch (kind) {
        case KIND_PRIMARY:
        case KIND_SECONDARY: {
            const auto& map = kind == KIND_PRIMARY ? primary : secondary;
            auto it = map.find(inout);
            if (it != map.end())
                inout = it->second;
            return 1;
        }
        case KIND_COLOUR: {
            auto it = colours.find(inout);
            if (it == colours.end())
                return 0;
            inout = it->second;
            return 1;
        }
        case KIND_GRADE:
        case KIND_GRADE_ALL:
            if (!grade || !diamond)
                return 0;
            inout = grade(diamond);
            return 1;
        default:
            return 0;
        }
    }
    // Selecting has to come before applying, because applying uses the set remembered in current_.
    // After a release, applying fails until a set is selected again.
    int queryExtra(void* record, int kind, DIAMOND_PRICE* diamond) override
    {
        auto* query = static_cast<FIXED_CUT_QUERY*>(record);
        if (kind == KIND_SET_VORN || kind == KIND_SET_1 || kind == KIND_SET_2) {
            selections.emplace_back(kind, query->group);
            // A pair that the test did not fill in gets an empty set here, so the selection
            // succeeds with a matchCount of 0. The pointer stays valid while further sets are
            // added, since a std::map does not move its entries.
            current_ = &sets[{kind, query->group}];
            query->matchCount = static_cast<int>(current_->size());
            return 1;
        }
        if (kind == KIND_SET_APPLY) {
            if (!current_ || query->chosen >= static_cast<int>(current_->size()))
                return 0;
            // chosen counts from 0. The values are set in rising order of id, and the first one
            // refused ends the work with the earlier ones already set.
            for (const auto& [id, value] : (*current_)[static_cast<size_t>(query->chosen)]) {
                if (!diamond->setValue(id, &value))
                    return 0;
            }
            return 1;
        }
        if (kind == KIND_SET_RELEASE) {
            // Counted even when no set is selected, so a test can see a surplus release.
            ++releases;
            current_ = nullptr;
            return 1;
        }
        return 0;
    }
    int assign(int, int, DIAMOND_PRICE*) override { return 0; }
    int info(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != KIND_CUT_SELECTION || selectionCount == 0)
            return 0;
        inout = selectionCount;
        return 1;
    }
    // Qualities count from 1: value 1 is qualityNames[0], and 0 is refused.
    int text(const char*& out, int kind, double, int value) override
    {
        if (kind != KIND_QUALITY_NAME || value < 1 || value > static_cast<int>(qualityNames.size()))
            return 0;
        out = qualityNames[static_cast<size_t>(value - 1)].c_str();
        return 1;
    }
    double qualityValue(int) override { return 0; }
    int id() override { return 0x7001; }
    const char* title() override { return "Scripted"; }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &table_; }
    void* reservedA() override { return nullptr; }
    int reservedB() override { return 0; }
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE*) override { return nullptr; }

    std::map<int, int> primary, secondary, colours;
    std::function<int(DIAMOND_PRICE*)> grade;
    int selectionCount = 0;
    std::vector<std::string> qualityNames;
    std::string selectionText;
    std::map<std::pair<int, int>, std::vector<SetMember>> sets;
    std::vector<std::pair<int, int>> selections;  // (set kind, group)
    int releases = 0;

private:
    std::vector<SetMember>* current_ = nullptr;
    QUALITY_BOUNDS_TABLE table_;
};

// Printed and error lines apart: the terminal queues errors in colour 228.
struct PrintedParts {
    std::string printed;
    std::string errors;
};
// Empties the queue, so a second call gives only what was printed since.
inline PrintedParts TakePrintedParts()
{
    PrintedParts parts;
    int colour = 0;
    std::string piece;
    while (GetTerminalQueue().pop(&colour, &piece))
        (colour == 228 ? parts.errors : parts.printed) += piece;
    return parts;
}

// Routes the print routine into the terminal queue for the test's life.
class PrintCapture {
public:
    // The old print function is taken before the new one is set. The queue is then emptied, so
    // that lines left by an earlier test do not count as this one's.
    PrintCapture() : previous_(GetPrintFunction())
    {
        SetPrintFunction(&terminal_printf);
        TakePrinted();
    }
    ~PrintCapture()
    {
        TakePrinted();
        SetPrintFunction(previous_);
    }
    // A copy would put the old print function back a second time, perhaps while the capture is
    // still wanted.
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

private:
    PRINT_FUNCTION previous_;
};

}  // namespace gtest_grading
