/*
 * Learns how a diamond's parameters hang together by moving one at a time through a range on
 * clones and noting which others change, then uses that to search for good diamonds.
 * AnalyseWithTable builds the relation records, SweepOne fills them, and the predicates and the
 * subset search read them to form the printed groups. RunAppraiserAnalyser goes through analysis,
 * report, grid search and record writing in that order. FindMaximumForDiamond does the same on a
 * clone in a started run and holds the appraiser until the work is done; WaitForAppraiserAnalysers
 * waits for such runs.
 */
#include "appraise/AppraiserAnalyser.h"

#include "C/Thread/ThreadRuns.h"
#include "mainlib/StationState.h"
#include "Diamond/ParameterTable.h"
#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/FixedcutWriter.h"
#include "document/GradingObject.h"
#include "appraise/SearchPipeline.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace {

// One absolute tolerance serves values and ratios alike; a divisor this small is treated as zero.
constexpr double EPS = 1e-6;
constexpr int PARAMETER_LIST_LIMIT = 200;

using DiamondPtr = std::unique_ptr<DIAMOND_PRICE>;

bool ValueOf(DIAMOND_PRICE* d, int32_t id, double& out)
{
    return d->getValue(id, &out) != 0;
}

const PARAMETER_RELATION* RecordOf(const RelationList& relations, int32_t id)
{
    for (const PARAMETER_RELATION& r : relations) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

bool Contains(const std::vector<int32_t>& list, int32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool IsRelative(const PARAMETER_RELATION& r, int32_t id)
{
    for (const RELATIVE_PARAMETER& p : r.relative) {
        if (p.id == id)
            return true;
    }
    return false;
}

// Tells whether a parameter keeps one ratio to parameter 1 over the scaled copies: 2.0 at 4.0 and
// 2.5 at 5.0 both give 0.5, so it is proportional. With fewer than two copies, or a value that
// cannot be read, the answer is false and AnalyseWithTable keeps the parameter.
bool SizeProportional(const std::vector<DiamondPtr>& scaled, int32_t id)
{
    if (scaled.size() < 2)
        return false;
    double d0 = 0, p0 = 0;
    if (!ValueOf(scaled[0].get(), 1, d0) || !ValueOf(scaled[0].get(), id, p0) || d0 < EPS || p0 < EPS)
        return false;
    const double ratio = p0 / d0;
    for (size_t i = 1; i < scaled.size(); ++i) {
        double d = 0, p = 0;
        if (!ValueOf(scaled[i].get(), 1, d) || !ValueOf(scaled[i].get(), id, p) || d < EPS)
            return false;
        if (std::fabs(p / d - ratio) > EPS)
            return false;
    }
    return true;
}

// The table of the optimisation appraiser for the diamond, else the
// diamond's own.
QUALITY_BOUNDS_TABLE* OptimizationTable(DIAMOND_PRICE* diamond)
{
    if (GradingObject* appraiser = OptimizationAppraiser()) {
        if (QUALITY_BOUNDS_TABLE* table = appraiser->tableFor(diamond))
            return table;
    }
    return diamond->appraisalValue();
}

// Takes the parameter of records[r] through 101 values from low to high, each on a fresh clone of
// base, so that no step inherits the changes of the one before. The depend list starts empty and
// grows; identical, relative and diameterRatio start as guesses from the base values and lose
// whatever a single step contradicts. The other records are read for their ids and values but not
// changed.
void SweepOne(RelationList& records, size_t r, DIAMOND_PRICE* base, const QUALITY_BOUNDS_TABLE* table,
              bool haveGroup, int group, int level)
{
    PARAMETER_RELATION& R = records[r];
    double low = 0, high = 0;
    // The group index has a meaning only with haveGroup, so that is tested before the table is
    // asked. Without a bound the range is 3% to either side: a value of 40 gives 38.8 to 41.2. A
    // value near zero counts as 0.01, giving about -0.0003 to 0.0003, so that the range does not
    // collapse to a point.
    if (!table || !haveGroup || !GetBoundForQuality(low, high, group, level, R.id, *table)) {
        const double magnitude = std::fabs(R.value) < EPS ? 0.01 : std::fabs(R.value);
        low = R.value - 0.03 * magnitude;
        high = R.value + 0.03 * magnitude;
    }
    // Keeps an id from entering the depend list twice, and lets the loop below end early once
    // every record is marked.
    std::vector<bool> marked(records.size(), false);
    size_t markedCount = 0;
    for (int e = 0; e <= 100; ++e) {
        const double x = low + e * (high - low) * 0.01;
        DiamondPtr copy(base->cloneSelf());
        if (!copy)
            continue;
        copy->setValue(R.id, &x);
        if (!copy->isCorrect())
            continue;
        copy->recalculate();
        // The comparison is with the base values and includes the swept parameter itself, so its
        // own id is normally in its list. A list that stays empty means that no accepted step
        // moved anything; IsReadOnlyParameter relies on this.
        for (size_t q = 0; q < records.size() && markedCount < records.size(); ++q) {
            double v = 0;
            if (marked[q] || !ValueOf(copy.get(), records[q].id, v))
                continue;
            if (std::fabs(v - records[q].value) >= EPS) {
                marked[q] = true;
                ++markedCount;
                R.depend.push_back(records[q].id);
            }
        }
        // The checks below use the value the copy reports after recalculation rather than the x
        // that was asked for.
        double own = x;
        ValueOf(copy.get(), R.id, own);
        auto& identical = R.identical;
        identical.erase(std::remove_if(identical.begin(), identical.end(),
                                       [&](int32_t id) {
                                           double v = 0;
                                           return !ValueOf(copy.get(), id, v) || std::fabs(v - own) > EPS;
                                       }),
                        identical.end());
        if (std::fabs(own) > EPS) {
            auto& relative = R.relative;
            relative.erase(std::remove_if(relative.begin(), relative.end(),
                                          [&](const RELATIVE_PARAMETER& p) {
                                              double v = 0;
                                              return !ValueOf(copy.get(), p.id, v) ||
                                                     std::fabs(v / own - p.ratio) >= EPS;
                                          }),
                           relative.end());
        }
        double diameter = 0;
        if (R.diameterRatio && ValueOf(copy.get(), 1, diameter) && diameter > EPS &&
            std::fabs(own / diameter - *R.diameterRatio) > EPS)
            R.diameterRatio.reset();
    }
}

// The analysis with the given grade table (null: no table).
void AnalyseWithTable(RelationList& result, DIAMOND_PRICE* diamond, const QUALITY_BOUNDS_TABLE* table, int level,
                      const std::atomic<uint8_t>* stop, ProgressReporter* progress)
{
    // Cleared first, so a null diamond or a failed clone leaves an empty list and not the result
    // of an earlier call.
    result.clear();
    if (!diamond)
        return;
    int group = 0;
    // Without a table, or when no interval is found, this is false and group must not be used.
    const bool haveGroup = table && FindIntervalIndex(group, diamond->mass(), *table) != 0;

    DiamondPtr base(diamond->cloneSelf());
    if (!base)
        return;
    // -1 stands for a diameter that is missing or too small, and keeps the division for
    // diameterRatio defined.
    double diameter = -1;
    if (!ValueOf(base.get(), 1, diameter) || diameter < EPS)
        diameter = -1;

    int ids[PARAMETER_LIST_LIMIT];
    const int idCount = ListModelParameters(ids, PARAMETER_LIST_LIMIT, diamond, false);

    // Copies of the diamond with parameter 1 set to five sizes, for SizeProportional. A size that
    // the diamond refuses, or that leaves it incorrect, is passed over.
    std::vector<DiamondPtr> scaled;
    for (double size : {3.0, 4.0, 5.0, 6.0, 7.0}) {
        DiamondPtr copy(base->cloneSelf());
        if (!copy || !copy->setValue(1, &size))
            continue;
        copy->recalculate();
        if (copy->isCorrect())
            scaled.push_back(std::move(copy));
    }

    RelationList records;
    for (int i = 0; i < idCount && records.size() < RELATION_RECORD_LIMIT; ++i) {
        double value = 0;
        // Parameter 1 is the scale itself, and whatever merely grows with it would add no relation
        // of its own, so neither gets a record.
        if (ids[i] == 1 || !ValueOf(base.get(), ids[i], value) || SizeProportional(scaled, ids[i]))
            continue;
        PARAMETER_RELATION r;
        r.id = ids[i];
        r.value = value;
        r.diameterRatio = value / diameter;
        records.push_back(std::move(r));
    }
    scaled.clear();

    // First guesses, taken from the base values alone, which SweepOne then thins out. Values
    // within EPS of each other are identical; otherwise the ratio is other to self, so 2 against 5
    // stores 2.5 in the first record and 0.4 in the second. A value near zero enters no ratio.
    for (PARAMETER_RELATION& self : records) {
        for (const PARAMETER_RELATION& other : records) {
            if (&self == &other)
                continue;
            if (std::fabs(self.value - other.value) < EPS)
                self.identical.push_back(other.id);
            else if (std::fabs(self.value) > EPS && std::fabs(other.value) > EPS)
                self.relative.push_back({other.id, other.value / self.value});
        }
    }

    // Stopping is checked between sweeps, not within one. A stopped analysis still hands back the
    // whole list: records that were not reached have an empty depend list and untested guesses.
    for (size_t r = 0; r < records.size(); ++r) {
        if (stop && stop->load() != 0)
            break;
        if (progress)
            progress->fraction(static_cast<double>(r) / static_cast<double>(records.size()));
        SweepOne(records, r, base.get(), table, haveGroup, group, level);
    }
    result = std::move(records);
}

}  // namespace

void AnalyseParameterRelations(RelationList& result, DIAMOND_PRICE* diamond, int level,
                               const std::atomic<uint8_t>* stop, ProgressReporter* progress)
{
    // OptimizationTable calls the diamond, so null has to be caught here; AnalyseWithTable then
    // answers it with an empty list.
    AnalyseWithTable(result, diamond, diamond ? OptimizationTable(diamond) : nullptr, level, stop, progress);
}

bool IsReadOnlyParameter(const RelationList& relations, int32_t id)
{
    // An id without a record is not read-only, so in the group tests below a dependency on it
    // counts against the parameter.
    const PARAMETER_RELATION* r = RecordOf(relations, id);
    return r && r->depend.empty();
}

bool IsIndependentParameter(const PARAMETER_RELATION& r)
{
    return r.depend.size() == 1 && r.depend[0] == r.id;
}

// Dependencies on read-only parameters are harmless here because those cannot be chosen freely
// anyway. An empty depend list passes too, which is why PrintSummaries takes the read-only
// parameters out first.
bool IsIndependentWithReadOnly(const RelationList& relations, const PARAMETER_RELATION& r)
{
    for (int32_t id : r.depend) {
        if (id != r.id && !IsReadOnlyParameter(relations, id))
            return false;
    }
    return true;
}

// Widens the test above: a dependency is also accepted when it is an identical or relative
// parameter of the same record.
bool IsIdenticalRelativeReadOnly(const RelationList& relations, const PARAMETER_RELATION& r)
{
    for (int32_t id : r.depend) {
        if (id != r.id && !IsReadOnlyParameter(relations, id) && !Contains(r.identical, id) && !IsRelative(r, id))
            return false;
    }
    return true;
}

bool AreSimilarParameters(const PARAMETER_RELATION& a, const PARAMETER_RELATION& b)
{
    // The record's own id joins the set because a record does not list itself: if a names b and b
    // names a, both sets become {a, b} and compare equal. Sets also make the order of the lists
    // irrelevant.
    auto own = [](const PARAMETER_RELATION& r) {
        std::set<int32_t> s(r.identical.begin(), r.identical.end());
        s.insert(r.id);
        for (const RELATIVE_PARAMETER& p : r.relative)
            s.insert(p.id);
        return s;
    };
    return std::set<int32_t>(a.depend.begin(), a.depend.end()) ==
               std::set<int32_t>(b.depend.begin(), b.depend.end()) &&
           own(a) == own(b);
}

bool AppraiserRangeOf(int32_t& resultId, double& low, double& high, int massRange, int level, int32_t id,
                      const QUALITY_BOUNDS_TABLE* table, const RelationList& relations)
{
    if (!table)
        return false;
    if (HasBoundParameter(id, *table) && GetBoundForQuality(low, high, massRange, level, id, *table)) {
        resultId = id;
        return true;
    }
    const PARAMETER_RELATION* record = RecordOf(relations, id);
    if (!record)
        return false;
    const std::set<int32_t> depend(record->depend.begin(), record->depend.end());
    for (int32_t other : record->identical) {
        const PARAMETER_RELATION* substitute = RecordOf(relations, other);
        if (!substitute || !HasBoundParameter(other, *table))
            continue;
        if (std::set<int32_t>(substitute->depend.begin(), substitute->depend.end()) != depend)
            continue;
        if (GetBoundForQuality(low, high, massRange, level, other, *table)) {
            resultId = other;
            return true;
        }
    }
    return false;
}

// Grows the chosen ids by candidates[index], then by whatever still fits, and appends the longest
// set found. An index of -1 adds nothing at this level and starts from the chosen ids as they are.
// Candidates are positions in relations, while the result holds parameter ids behind their count:
// {2, 7, 9} means the two ids 7 and 9. The answer is the number of sets appended, 0 when the
// candidate cannot join and 1 otherwise.
int ExtendIndependentSubset(std::vector<SubsetArray>& result, const int32_t* chosen, int chosenCount, int limit,
                            const RelationList& relations, const std::vector<int>& candidates, int index, int depth)
{
    if (chosenCount >= limit)
        return 0;
    std::vector<int32_t> ids(chosen, chosen + chosenCount);
    std::vector<int> remaining = candidates;
    if (index >= 0) {
        if (index >= static_cast<int>(candidates.size()))
            return 0;
        const int relation = candidates[static_cast<size_t>(index)];
        if (relation < 0 || relation >= static_cast<int>(relations.size()))
            return 0;
        const PARAMETER_RELATION& r = relations[static_cast<size_t>(relation)];
        if (Contains(ids, r.id))
            return 0;
        // Only the newcomer's list is tested, so the order of joining matters: if A's list holds B
        // but B's does not hold A, B can follow A but A cannot follow B.
        for (int32_t id : r.depend) {
            if (Contains(ids, id))
                return 0;
        }
        ids.push_back(r.id);
        // Removed by position, so the index passed to the next level counts within remaining and
        // not within candidates.
        remaining.erase(remaining.begin() + index);
    }

    std::vector<SubsetArray> kept;
    int best = -1;
    for (size_t i = 0; i < remaining.size(); ++i) {
        std::vector<SubsetArray> temporary;
        ExtendIndependentSubset(temporary, ids.data(), static_cast<int>(ids.size()), limit, relations, remaining,
                                static_cast<int>(i), depth - 1);
        int largest = -1;
        for (const SubsetArray& a : temporary)
            largest = std::max(largest, a.empty() ? 0 : a[0]);
        // A strict comparison keeps the first of several equally long sets, and clearing leaves
        // one set in kept.
        if (largest > best) {
            kept.clear();
            best = largest;
            for (SubsetArray& a : temporary) {
                if (!a.empty() && a[0] == largest) {
                    kept.push_back(std::move(a));
                    break;
                }
            }
        }
        // Down to depth 0 each continuation is tried; below that the first one that fits is taken.
        // This bounds a search whose branches would otherwise multiply with every level.
        if (depth < 0 && !temporary.empty())
            break;
    }
    // Nothing more fits, so the ids chosen so far are the answer. With none chosen this is the
    // single element 0, which PrintDependList takes as its end.
    if (kept.empty()) {
        SubsetArray own;
        own.push_back(static_cast<int32_t>(ids.size()));
        own.insert(own.end(), ids.begin(), ids.end());
        kept.push_back(std::move(own));
    }
    const int appended = static_cast<int>(kept.size());
    for (SubsetArray& a : kept)
        result.push_back(std::move(a));
    return appended;
}

void FindIndependentSubset(std::vector<SubsetArray>& result, const std::vector<int>& candidates,
                           const RelationList& relations)
{
    // A depth of 5 searches the first six picks fully and the later ones greedily. The limit is
    // one above the number of candidates, so it does not cut a set short.
    ExtendIndependentSubset(result, nullptr, 0, static_cast<int>(candidates.size()) + 1, relations, candidates, -1, 5);
}

namespace {

std::string NameOf(int32_t id)
{
    char name[180];
    // Keeps the name a valid empty text if the formatting writes nothing.
    name[0] = 0;
    FormatParameterName(name, sizeof name, id);
    return name;
}

// " a, b, c" as the "%s %s" member list prints it.
void PrintMembers(PRINT_FUNCTION print, const std::vector<int32_t>& ids)
{
    const char* separator = "";
    for (int32_t id : ids) {
        print("%s %s", separator, NameOf(id).c_str());
        separator = ",";
    }
}

std::string JoinNames(const std::vector<int32_t>& ids)
{
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i)
            out += ", ";
        out += NameOf(ids[i]);
    }
    return out;
}

// Prints a group's heading before its first member and its total after.
class GroupPrinter {
public:
    GroupPrinter(PRINT_FUNCTION print, const char* heading) : print_(print), heading_(heading) {}
    // The total comes from the destructor, which is why each group in PrintSummaries has a block
    // of its own: the closing brace prints it before the next heading. A group without members
    // prints nothing.
    ~GroupPrinter()
    {
        if (count_)
            print_("Total %i:\n\n", count_);
    }
    void member()
    {
        if (count_++ == 0)
            print_("%s", heading_);
    }

private:
    PRINT_FUNCTION print_;
    const char* heading_;
    int count_ = 0;
};

std::vector<int32_t> ReadOnlyDepends(const RelationList& relations, const PARAMETER_RELATION& r)
{
    std::vector<int32_t> out;
    for (int32_t id : r.depend) {
        if (id != r.id && IsReadOnlyParameter(relations, id))
            out.push_back(id);
    }
    return out;
}

// The summaries; answers the indexes of the ungrouped parameters.
std::vector<int> PrintSummaries(PRINT_FUNCTION print, const RelationList& relations)
{
    // A parameter goes to the first group that takes it, and the later tests are wider than the
    // earlier ones, so the order of the blocks decides the report.
    std::vector<bool> remaining(relations.size(), true);
    print("Summaries:\n\n");
    {
        GroupPrinter group(print, "RO:\n");
        for (size_t i = 0; i < relations.size(); ++i) {
            if (remaining[i] && relations[i].depend.empty()) {
                group.member();
                print("    %s:\n", NameOf(relations[i].id).c_str());
                remaining[i] = false;
            }
        }
    }
    {
        GroupPrinter group(print, "Independend:\n");
        for (size_t i = 0; i < relations.size(); ++i) {
            if (remaining[i] && IsIndependentParameter(relations[i])) {
                group.member();
                print("    %s:\n", NameOf(relations[i].id).c_str());
                remaining[i] = false;
            }
        }
    }
    {
        GroupPrinter group(print, "Independend+RO:\n");
        for (size_t i = 0; i < relations.size(); ++i) {
            if (remaining[i] && IsIndependentWithReadOnly(relations, relations[i])) {
                group.member();
                print("    %s:", NameOf(relations[i].id).c_str());
                PrintMembers(print, ReadOnlyDepends(relations, relations[i]));
                print("\n");
                remaining[i] = false;
            }
        }
    }
    {
        GroupPrinter group(print, "Similar parameters:\n");
        for (size_t i = 0; i < relations.size(); ++i) {
            if (!remaining[i])
                continue;
            bool first = true;
            for (size_t j = i + 1; j < relations.size(); ++j) {
                if (!remaining[j] || !AreSimilarParameters(relations[i], relations[j]))
                    continue;
                if (first) {
                    group.member();
                    print("    %s:\n", NameOf(relations[i].id).c_str());
                    first = false;
                }
                print("      %s\n", NameOf(relations[j].id).c_str());
                // The followers leave here, but the first of the set stays and is placed by one of
                // the groups below on behalf of the others. The total of this group therefore
                // counts sets, not parameters.
                remaining[j] = false;
            }
        }
    }
    {
        GroupPrinter group(print, "Identical+relative+RO:\n");
        for (size_t i = 0; i < relations.size(); ++i) {
            const PARAMETER_RELATION& r = relations[i];
            if (!remaining[i] || !IsIdenticalRelativeReadOnly(relations, r))
                continue;
            group.member();
            print("    %s:", NameOf(r.id).c_str());
            std::vector<int32_t> members = r.identical;
            for (const RELATIVE_PARAMETER& p : r.relative)
                members.push_back(p.id);
            for (int32_t id : ReadOnlyDepends(relations, r))
                members.push_back(id);
            PrintMembers(print, members);
            print("\n");
            remaining[i] = false;
        }
    }
    std::vector<int> ungrouped;
    {
        GroupPrinter group(print, "Do not groupped:\n");
        for (size_t i = 0; i < relations.size(); ++i) {
            if (!remaining[i])
                continue;
            const PARAMETER_RELATION& r = relations[i];
            group.member();
            ungrouped.push_back(static_cast<int>(i));
            std::vector<int32_t> alike = r.identical;
            for (const RELATIVE_PARAMETER& p : r.relative)
                alike.push_back(p.id);
            const std::vector<int32_t> readOnly = ReadOnlyDepends(relations, r);
            // What neither the alike nor the read-only list explains: the dependencies that kept
            // the parameter out of the groups above.
            std::vector<int32_t> rest;
            for (int32_t id : r.depend) {
                if (id != r.id && !Contains(readOnly, id) && !Contains(alike, id))
                    rest.push_back(id);
            }
            print("    %s:", NameOf(r.id).c_str());
            if (!alike.empty())
                print(" (id: %s)", JoinNames(alike).c_str());
            if (!readOnly.empty())
                print(" (r/o: %s)", JoinNames(readOnly).c_str());
            if (!rest.empty())
                print(" (depend: %s)", JoinNames(rest).c_str());
            print("\n");
        }
    }
    return ungrouped;
}

// Splits the ungrouped parameters into independent sets. Each round finds a set among those still
// remaining, prints it as a candidate and removes it. The result line then extends that set from
// the whole ungrouped list, so parameters used by earlier candidates may appear again.
void PrintDependList(PRINT_FUNCTION print, const RelationList& relations, const std::vector<int>& ungrouped)
{
    std::vector<int> remaining = ungrouped;
    int candidates = 0;
    while (!remaining.empty()) {
        std::vector<SubsetArray> found;
        FindIndependentSubset(found, remaining, relations);
        if (found.empty() || found[0].empty() || found[0][0] <= 0)
            break;
        // The first element is the count, so the ids begin one further on.
        const std::vector<int32_t> subset(found[0].begin() + 1, found[0].end());
        if (candidates++ == 0)
            print("Depend list:\n");
        print("    Candidate: %s\n", JoinNames(subset).c_str());
        const size_t before = remaining.size();
        remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                       [&](int index) {
                                           return Contains(subset, relations[static_cast<size_t>(index)].id);
                                       }),
                        remaining.end());
        std::vector<SubsetArray> extended;
        // A depth of 100 lets the first 101 picks be searched fully. The limit lies above what the
        // subset and the ungrouped list can hold together, so it does not end the search.
        ExtendIndependentSubset(extended, subset.data(), static_cast<int>(subset.size()),
                                2 * static_cast<int>(ungrouped.size()) + 1, relations, ungrouped, -1, 100);
        if (!extended.empty() && !extended[0].empty())
            print("    Result: %s\n",
                  JoinNames(std::vector<int32_t>(extended[0].begin() + 1, extended[0].end())).c_str());
        // A round that removes nothing would find the same set again, so the loop ends instead of
        // repeating it.
        if (remaining.size() == before)
            break;
    }
    if (candidates)
        print("Total %i:\n\n", candidates);
}

}  // namespace

// Gives fewer points per parameter as their number rises, because the combinations are the points
// to the power of the parameters: 3 parameters at 8 points make 512, while 7 at 6 points already
// make 279936.
int GridPointCount(int total)
{
    if (total < 4)
        return 8;
    if (total < 8)
        return 6;
    if (total < 11)
        return 5;
    return 4;
}

// Collects the parameters that have a range in the table. One without a range is left out, so the
// result can be shorter than wanted, and an id may be that of an identical parameter. The three
// lists run in parallel: the same position belongs to the same parameter.
SearchRanges FindSearchRanges(const std::vector<int32_t>& wanted, int massRange, int level,
                              const QUALITY_BOUNDS_TABLE* table, const RelationList& relations)
{
    SearchRanges out;
    for (size_t i = 0; i < wanted.size() && i < 100; ++i) {
        int32_t found = 0;
        double low = 0, high = 0;
        if (!AppraiserRangeOf(found, low, high, massRange, level, wanted[i], table, relations))
            continue;
        // Draws the ends in a little, so that grid points do not fall on the bounds themselves: 50
        // to 60 becomes 50.001 to 59.999.
        const double margin = 0.0001 * (high - low);
        out.ids.push_back(found);
        out.starts.push_back(low + margin);
        out.ends.push_back(high - margin);
    }
    return out;
}

std::unique_ptr<GridGenerator> MakeSearchGrid(const SearchRanges& r, int points, bool verbose)
{
    return std::make_unique<GridGenerator>(r.count(), r.ids.data(), nullptr, points, nullptr, r.starts.data(),
                                           r.ends.data(), verbose);
}

int RunAppraiserAnalyser(DIAMOND_PRICE* diamond, GradingObject* appraiser)
{
    if (!diamond || !appraiser)
        return 0;
    PRINT_FUNCTION print = GetPrintFunction();
    const QUALITY_BOUNDS_TABLE* table = appraiser->tableFor(diamond);
    int massRange = 0;
    // The bounds for the search come from the interval of mass 1.0, whereas the analysis uses the
    // interval of the diamond's own mass. Without a table no range is found later, so no grid is
    // built and the run ends after the report.
    if (table)
        FindIntervalIndex(massRange, 1.0, *table);

    RelationList relations;
    // The registry belongs to the main thread: the run's own appraiser
    // gives the table.
    AnalyseWithTable(relations, diamond, table, 1, nullptr, nullptr);
    const std::vector<int> ungrouped = PrintSummaries(print, relations);
    print("\n");
    PrintDependList(print, relations, ungrouped);

    const SearchRanges main = FindSearchRanges({2, 23, 33}, massRange, 1, table, relations);
    const SearchRanges secondary = FindSearchRanges({29, 30, 31}, massRange, 1, table, relations);
    const std::vector<std::vector<int32_t>> linked = {{3, 6, 10, 21, 26, 5}, {4, 7, 3, 21, 26}, {24, 49, 21, 26, 5}};
    std::vector<SearchRanges> groups;
    int largestGroup = 0;
    for (const auto& ids : linked) {
        groups.push_back(FindSearchRanges(ids, massRange, 1, table, relations));
        largestGroup = std::max(largestGroup, groups.back().count());
    }

    // A grid without parameters yields nothing, so only grids with found
    // parameters take part.
    std::vector<std::unique_ptr<GridGenerator>> grids;
    // Both receive bare pointers to generators that grids owns. Being declared after grids, they
    // end before the generators do.
    ProductGenerator product;
    SequenceGenerator sequence;
    if (main.count()) {
        // Counts the parameters that vary together, taking the largest linked group as the worst
        // case: 3 main, 3 secondary and 5 linked make 11, hence 4 points.
        grids.push_back(MakeSearchGrid(main, GridPointCount(main.count() + secondary.count() + largestGroup), true));
        product.add(grids.back().get());
    }
    if (secondary.count()) {
        grids.push_back(MakeSearchGrid(secondary, 2, false));
        product.add(grids.back().get());
    }
    bool anyGroup = false;
    for (const SearchRanges& g : groups) {
        if (!g.count())
            continue;
        // A smaller group can afford a finer grid: with 3 main and 3 secondary parameters, a group
        // of 4 makes 10 and gets 5 points.
        grids.push_back(MakeSearchGrid(g, GridPointCount(main.count() + secondary.count() + g.count()), false));
        sequence.add(grids.back().get());
        anyGroup = true;
    }
    // The linked groups enter the product as one factor, and only if at least one of them has a
    // grid.
    if (anyGroup)
        product.add(&sequence);

    BestMassCollector maximum("Maximum");
    ParameterCriterionCollector crown("\"Mimimum crown height\"", 5, false);
    ParameterCriterionCollector pavilion("\"Mimimum pavilion height\"", 6, false);
    ParameterCriterionCollector full("\"Mimimum full height\"", 19, false);
    CollectorSet collectors;
    for (DiamondCollector* c : std::initializer_list<DiamondCollector*>{&maximum, &crown, &pavilion, &full})
        collectors.add(c);

    // At least one evaluator is needed, since the pipeline is constructed with evaluators[0]; the
    // others are added from index 1 on.
    const int threads = std::max(1, GetThreadCount());
    std::vector<std::unique_ptr<DiamondEvaluator>> evaluators;
    for (int i = 0; i < threads; ++i)
        evaluators.push_back(std::make_unique<DiamondEvaluator>(diamond, appraiser, nullptr, 1));
    if (!grids.empty()) {
        SearchPipeline pipeline(&product, evaluators[0].get(), &collectors);
        for (size_t i = 1; i < evaluators.size(); ++i)
            pipeline.addEvaluator(evaluators[i].get());
        pipeline.run();
    }

    // Gathered in a fixed order, maximum first. A collector without a best diamond is skipped, so
    // a position in the record does not tell which collector filled it.
    std::vector<DIAMOND_PRICE*> bests;
    for (DiamondCollector* c : std::initializer_list<DiamondCollector*>{&maximum, &crown, &pavilion, &full}) {
        if (c->best())
            bests.push_back(c->best());
    }
    if (!bests.empty())
        WriteFixedcutRecord(bests, "OptimizationSet1", nullptr, nullptr, 0, nullptr, 0);
    if (crown.best())
        WriteFixedcutRecord({crown.best()}, "OptimizationSet2", nullptr, nullptr, 0, nullptr, 0);
    return 0;
}

namespace {

// Runs started by FindMaximumForDiamond.
ThreadRuns& AnalyserRuns()
{
    // Created on first use and not deleted, so no destructor of it runs at program exit while a
    // run may still be going.
    static auto* runs = new ThreadRuns;
    return *runs;
}

}  // namespace

// Answers 0 at once, whether or not a run was started; what the run finds shows in its report and
// the records it writes. The run works on a clone that it owns, so the caller may change or delete
// the diamond meanwhile.
int FindMaximumForDiamond(DIAMOND_PRICE* diamond, GradingObject* appraiser)
{
    if (!diamond || !appraiser)
        return 0;
    std::shared_ptr<DIAMOND_PRICE> copy(diamond->cloneSelf());
    if (!copy)
        return 0;
    // Taken before the start, so the appraiser is already held when the run begins, and after the
    // clone test, so an early return leaves no hold behind. The run ends the hold as its last
    // step.
    HoldAppraiser(appraiser);
    AnalyserRuns().start("Run", [copy, appraiser] {
        RunAppraiserAnalyser(copy.get(), appraiser);
        EndAppraiserHold(appraiser);
    });
    return 0;
}

void WaitForAppraiserAnalysers()
{
    AnalyserRuns().waitAll();
}
