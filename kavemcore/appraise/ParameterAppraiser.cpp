/*
 * Grades a diamond by comparing its parameters with a table of bounds, whose cells are addressed
 * by mass range, quality row and parameter column. A grading call enters through query, which
 * picks the table by the diamond's cutting name, hands the comparison to EvaluateGradeTable and,
 * for the overall grade, lets rules improve the result. Loader calls fill the qualities, tables,
 * grids, parameter maps and rules that those queries read. Grids translate between measured values
 * and label numbers. Tables built relative to a start diamond are remembered with their
 * definition, so that a new start diamond can refill them in place.
 */
#include "appraise/ParameterAppraiser.h"

#include "appraise/CuttingPresets.h"
#include "appraise/FixedOptimization.h"

#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "glue_vc/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// Combined into every id this class hands out; symmetryAppraiser can pass an id that already has
// the bit, since setting it twice changes nothing.
constexpr int kParameterAppraiserBit = 0x20000;
constexpr int kUnknownColour = 228;
constexpr double kUnknownValue = 60.0;

// Both ends belong to the interval; a pair with min above max holds no value.
bool Holds(const BOUND_PAIR& b, double v)
{
    return b.min <= v && v <= b.max;
}

// The first row with the greatest quality not above the index; -1 when
// every row's quality is above it.
int RowAtMost(const QUALITY_BOUNDS_TABLE& table, int index)
{
    // With quality codes 1, 3, 5 and index 4 the answer is row 1. The strict comparison keeps the
    // first of several rows with the same code.
    int row = -1;
    for (int r = 0; r < table.qualityCount; ++r) {
        const int q = table.qualityCodes[r];
        if (q <= index && (row < 0 || q > table.qualityCodes[row]))
            row = r;
    }
    return row;
}

}  // namespace

// Names that differ only in case compare as equivalent, so an ordered container using this keeps
// one entry for them.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return StrCompareNoCase(a.c_str(), b.c_str()) < 0;
}

// Turns a missing diamond or name into an empty string, so callers can use the result as a map key
// or compare it without a null test.
const char* CuttingNameOf(DIAMOND_PRICE* diamond)
{
    const char* name = diamond ? diamond->cuttingName() : nullptr;
    return name ? name : "";
}

ParameterAppraiser::ParameterAppraiser(int serial, const char* title)
    : id_(serial | kParameterAppraiserBit), title_(title ? title : ""), defaultTable_(new QUALITY_BOUNDS_TABLE)
{
    // Index 0 is the fallback for out-of-range indexes in qualityValue and qualityName, so the
    // list starts with a placeholder there.
    qualities_.push_back(Quality{"Un", kUnknownColour, kUnknownValue});
    static const MASS_RANGE range{0.0, 100000.0};
    static const int quality = 2;
    // The fallback table has no parameter columns, one mass range from 0 to 100000 and one row of
    // quality 2. It gives tableFor something to return before any cutting is registered.
    SetBoundsTable(*defaultTable_, 0, nullptr, 1, &range, 1, &quality, nullptr, nullptr);
}

ParameterAppraiser::~ParameterAppraiser()
{
    // The registry must forget the symmetry appraiser before it is deleted, or it would keep a
    // dangling pointer.
    if (symmetry_) {
        RemoveSymmetryAppraiser(symmetry_);
        delete symmetry_;
    }
    // Several cuttings may share one table, but only one of their entries may be marked owned; a
    // second mark would delete the table twice.
    for (auto& [name, entry] : tables_) {
        if (entry.owned)
            delete entry.table;
    }
    for (StartDiamond& start : startDiamonds_)
        delete start.model;
}

// --- Grading interface -----------------------------------------------------------

int ParameterAppraiser::valueText(const char*& out, int kind, DIAMOND_PRICE* diamond)
{
    // Answered from the appraiser's own setting, so no diamond is needed.
    if (kind == KIND_ASSOCIATED) {
        if (!hasAssociatedAppraiser_)
            return 0;
        out = associatedAppraiser_.c_str();
        return 1;
    }
    // For KIND_GRADE the incoming value is the selector that query passes on, hence 1; the result
    // is then a quality index and is put into words as a quality name.
    int value = kind == KIND_GRADE ? 1 : 0;
    if (!query(value, kind, diamond))
        return 0;
    const double mass = diamond ? diamond->mass() : 1.0;
    return text(out, kind == KIND_GRADE ? KIND_QUALITY_NAME : kind, mass, value);
}

QUALITY_CODES* ParameterAppraiser::cutRecord(DIAMOND_PRICE* diamond)
{
    // Starting values for a new record: selection 2, which stands for quality 1, and this
    // appraiser's id.
    const int32_t fresh[2] = {2, id_};
    return GradeRecordOf(diamond, id_, GRADE_RECORD_CUT, fresh);
}

int ParameterAppraiser::query(int& inout, int kind, DIAMOND_PRICE* diamond)
{
    // Handled ahead of the null test because a colour depends on the quality index alone. The
    // index is replaced by its colour in the same variable.
    if (kind == KIND_COLOUR) {
        if (inout < 0 || inout >= qualityCount())
            return 0;
        inout = qualities_[static_cast<size_t>(inout)].colour;
        return 1;
    }
    if (!diamond)
        return 0;
    switch (kind) {
    case KIND_CUT_SELECTION: {
        // Selections 0 and 1 are special; from 2 on, a selection is a quality index plus one, so
        // selection 4 asks whether the table has bounds for quality 3. The answer is 3 or 1
        // accordingly, and 0 stays reserved for failure.
        const int selection = cutRecord(diamond)->values()[0];
        inout = selection;
        if (selection == 0)
            return 3;
        // tableFor ends at the default table and registerTable refuses null, so the pointer is
        // used without a test.
        const QUALITY_BOUNDS_TABLE* table = tableFor(diamond);
        if (selection == 1)
            return table->qualityCount > 0 ? 3 : 1;
        return HasBoundQuality(selection - 1, *table) ? 3 : 1;
    }
    case KIND_GRADE:
        // The same variable is selector and result. The selector is passed by value, so it
        // survives when the quality is written.
        return gradeFromParameters(inout, inout, diamond);
    case KIND_GRADE_ALL:
        return gradeFromParameters(inout, 1, diamond);
    case KIND_SECONDARY:
        // The result of map is ignored: an id without a mapping stays as it is and the call still
        // succeeds.
        maps_.map(inout, false, CuttingNameOf(diamond));
        return 1;
    case KIND_PRIMARY:
        maps_.map(inout, true, CuttingNameOf(diamond));
        return 1;
    case KIND_LABEL: {
        // The word carries the parameter id in bits 16 to 27 and the label in the low 16 bits.
        // Parameter 87 with label 3 is 87 * 65536 + 3 = 5701635.
        const int id = (inout >> 16) & 0xFFF;
        double value = 0;
        if (!diamond->getValue(id, &value))
            return 0;
        int index = 0;
        // Fails only when the parameter has no intervals for this cutting; a value between or
        // outside the intervals succeeds with label 0.
        if (!gridIndex(index, id, CuttingNameOf(diamond), value))
            return 0;
        inout = (id << 16) | (index & 0xFFFF);
        return 1;
    }
    case KIND_OVERALL:
        return overallGrade(inout, diamond);
    default:
        // The fixed-cut set kinds (24-30) go through queryExtra.
        return 0;
    }
}

int ParameterAppraiser::queryExtra(void* record, int kind, DIAMOND_PRICE* diamond)
{
    // fixedCutList creates a missing list, so all three pointers are set.
    FixedCutList* const sets[3] = {fixedCutList(0), fixedCutList(1), fixedCutList(2)};
    return QueryFixedCutSets(record, kind, diamond, sets, this);
}

int ParameterAppraiser::gradeFromParameters(int& quality, int selector, DIAMOND_PRICE* diamond)
{
    // Only selector 1 passes the excluded flag along; any other selector passes 0.
    return EvaluateGradeTable(quality, selector, diamond, tableFor(diamond), selector == 1 ? BOUND_FLAG_EXCLUDED : 0,
                              this);
}

int ParameterAppraiser::overallGrade(int& quality, DIAMOND_PRICE* diamond)
{
    // Starts from the plain grade and lets each rule replace it by a smaller quality number. A
    // rule sees the result of the rules before it: from grade 4, a rule for 3 may apply and then
    // one for 2, while a later rule for 3 is skipped. The order of the rules therefore matters.
    int q = 0;
    if (!gradeFromParameters(q, 1, diamond))
        return 0;
    const QUALITY_BOUNDS_TABLE* table = tableFor(diamond);
    int group = 0;
    // A mass outside the table's ranges has no cells to test the rules against, so the plain grade
    // stands.
    if (!FindIntervalIndex(group, diamond->mass(), *table)) {
        quality = q;
        return 1;
    }
    const char* cutting = CuttingNameOf(diamond);
    for (const OverallRule& rule : overallRules_) {
        if (rule.target >= q)
            continue;
        if (rule.cutting != "*" && StrCompareNoCase(rule.cutting.c_str(), cutting) != 0)
            continue;
        // A row of -1 has two meanings below: without a target row each value counts as a miss,
        // while without a limit row that limit is not tested.
        const int rT = RowAtMost(*table, rule.target);
        const int r2 = RowAtMost(*table, rule.limit2);
        const int r3 = RowAtMost(*table, rule.limit3);
        int misses = 0;
        bool applies = true;
        HashTable::Iterator it;
        table->parameterIndex.beginIteration(it);
        uintptr_t key = 0;
        uintptr_t value = 0;
        while (applies && table->parameterIndex.next(it, &key, &value)) {
            const int id = static_cast<int>(static_cast<intptr_t>(key));
            // The index stores column numbers from 1, whereas cells and flags are addressed from
            // 0.
            const int column = static_cast<int>(value);
            if (column < 1 || column > table->parameterCount)
                continue;
            const int flags = table->parameterFlags[column - 1];
            if (flags & BOUND_FLAG_EXCLUDED)
                continue;
            double v = 0;
            // Parameters flagged as labels are compared by label number, taken from the low half
            // of the packed word. A parameter whose value or label cannot be had is passed over
            // and does not count as a miss.
            if (flags & BOUND_FLAG_LABEL) {
                int word = id << 16;
                if (!query(word, KIND_LABEL, diamond))
                    continue;
                v = word & 0xFFFF;
            } else if (!diamond->getValue(id, &v)) {
                continue;
            }
            // A value already within the target quality needs no allowance from the rule.
            if (rT >= 0 && Holds(table->cell(group, rT, column - 1), v))
                continue;
            // Only parameters the rule lists may miss the target; one unlisted miss rules it out.
            const auto at = std::find(rule.params.begin(), rule.params.end(), id);
            if (at == rule.params.end()) {
                applies = false;
                break;
            }
            // Tolerances are matched to parameters by position in the rule's list; a parameter
            // beyond the end of the tolerances gets zero.
            const size_t k = static_cast<size_t>(at - rule.params.begin());
            if (r2 >= 0 && !Holds(table->cell(group, r2, column - 1), v)) {
                applies = false;
                break;
            }
            if (r3 >= 0) {
                const BOUND_PAIR& b = table->cell(group, r3, column - 1);
                const std::pair<double, double> tolerance =
                    k < rule.tolerances.size() ? rule.tolerances[k] : std::pair<double, double>{0.0, 0.0};
                // Both tolerances are added, so widening takes a negative first and a positive
                // second number: bounds 54 to 56 with -0.5 and 0.5 accept 53.5 to 56.5.
                if (!(b.min + tolerance.first <= v && v <= b.max + tolerance.second)) {
                    applies = false;
                    break;
                }
            }
            ++misses;
        }
        // Counts the listed parameters that missed the target but kept within the limits. With
        // maxCount 1, one such parameter is accepted and two are not.
        if (applies && misses <= rule.maxCount)
            q = rule.target;
    }
    quality = q;
    return 1;
}

void ParameterMaps::add(const char* cutting, int from, int primary, int secondary)
{
    // Zero means "no mapping" for either target, so a pair may fill just one direction. A repeated
    // id overwrites its earlier mapping.
    if (!cutting || from == 0 || (primary == 0 && secondary == 0))
        return;
    if (primary != 0)
        primary_[cutting][from] = primary;
    if (secondary != 0)
        secondary_[cutting][from] = secondary;
}

bool ParameterMaps::map(int& id, bool primary, const char* cutting) const
{
    const auto& maps = primary ? primary_ : secondary_;
    // The cutting's own table is tried first and "*" second, separately for each id: a cutting
    // that maps other ids still falls back to "*" for this one. The result is not mapped again,
    // and id is untouched when nothing matches.
    for (const char* name : {cutting ? cutting : "", "*"}) {
        const auto table = maps.find(name);
        if (table == maps.end())
            continue;
        const auto hit = table->second.find(id);
        if (hit != table->second.end()) {
            id = hit->second;
            return true;
        }
    }
    return false;
}

int ParameterAppraiser::assign(int value, int kind, DIAMOND_PRICE* diamond)
{
    if (!diamond)
        return 0;
    if (kind == KIND_CUT_SELECTION) {
        QUALITY_CODES* record = cutRecord(diamond);
        return record->set(value, 3) ? 1 : 0;
    }
    if (kind == KIND_LABEL) {
        const int id = (value >> 16) & 0xFFF;
        const int label = value & 0xFFFF;
        // Label 0 means "in no interval" and must be refused here, because gridLabelValues answers
        // it with a number far below the grid, which would end up in the diamond.
        if (id == 0 || label == 0)
            return 0;
        ValueGrid::Triple triple{};
        const ValueGrid* g = grid(id);
        if (!g || label > static_cast<int>(g->labels.size()) ||
            !gridLabelValues(triple, id, CuttingNameOf(diamond), label))
            return 0;
        // Assigning a label stores the middle of its interval for this cutting, not the label
        // number.
        return diamond->setValue(id, &triple.middle) ? 1 : 0;
    }
    return 0;
}

int ParameterAppraiser::info(int& inout, int kind, DIAMOND_PRICE* diamond)
{
    if (kind == KIND_CUT_SELECTION) {
        // One more than the qualities: with 5 of them the selections run from 0 to 5, since
        // selection 5 is quality 4.
        inout = qualityCount() + 1;
        return 1;
    }
    if (kind == KIND_LABEL) {
        const int id = (inout >> 16) & 0xFFF;
        if (!gridArray(id, CuttingNameOf(diamond)))
            return 0;
        // gridArray succeeds only for a defined grid, so grid(id) cannot be null here.
        inout = (id << 16) | (static_cast<int>(grid(id)->labels.size()) & 0xFFFF);
        return 1;
    }
    return 0;
}

int ParameterAppraiser::text(const char*& out, int kind, double, int value)
{
    switch (kind) {
    case KIND_CUT_SELECTION:
        // The callback indexes qualities_ unchecked and relies on being called with 0 to count -
        // 1.
        return CutSelectionText(out, value, qualityCount(),
                                [this](int i) { return qualities_[static_cast<size_t>(i)].name.c_str(); });
    case KIND_QUALITY_NAME:
        out = qualityName(value);
        return 1;
    case KIND_LABEL: {
        const ValueGrid* g = grid((value >> 16) & 0xFFF);
        const int label = value & 0xFFFF;
        if (!g || label > static_cast<int>(g->labels.size()))
            return 0;
        // Label 0 succeeds with a null text, so a caller must test the pointer as well as the
        // result. Other texts point into the grid and last until it is redefined.
        out = label == 0 ? nullptr : g->labels[static_cast<size_t>(label - 1)].c_str();
        return 1;
    }
    default:
        return 0;
    }
}

double ParameterAppraiser::qualityValue(int index)
{
    // Index 0 is the answer for anything out of range; only an empty list gives 0.0.
    if (index < 1 || index >= qualityCount())
        index = 0;
    return qualities_.empty() ? 0.0 : qualities_[static_cast<size_t>(index)].value;
}

const char* ParameterAppraiser::qualityName(int index) const
{
    if (index < 1 || index >= qualityCount())
        index = 0;
    return qualities_.empty() ? "" : qualities_[static_cast<size_t>(index)].name.c_str();
}

QUALITY_BOUNDS_TABLE* ParameterAppraiser::tableFor(DIAMOND_PRICE* diamond)
{
    // The diamond's own cutting comes first, then the default cutting, then the built-in table, so
    // the result is not null.
    if (QUALITY_BOUNDS_TABLE* own = entryFor(diamond))
        return own;
    if (hasDefaultCutting_) {
        // Looked up on each call, so the default cutting may be named before its table is
        // registered.
        const auto entry = tables_.find(defaultCutting_);
        if (entry != tables_.end())
            return entry->second.table;
    }
    return defaultTable_.get();
}

QUALITY_BOUNDS_TABLE* ParameterAppraiser::entryFor(DIAMOND_PRICE* diamond)
{
    if (!diamond)
        return nullptr;
    const auto entry = tables_.find(CuttingNameOf(diamond));
    return entry == tables_.end() ? nullptr : entry->second.table;
}

bool ParameterAppraiser::setOption(intptr_t, int)
{
    return false;
}

bool ParameterAppraiser::getOption(void*, int)
{
    return false;
}

// --- Set-up ------------------------------------------------------------------------

void ParameterAppraiser::setQualities(int count, const double* values, const char* const* names,
                                      const unsigned char* colours)
{
    // Replaces the whole list, including the placeholder at index 0, so the first quality given
    // becomes the fallback. Each array may be null: names become empty, values 0 and colours come
    // from QualityColour.
    qualities_.clear();
    for (int i = 0; i < count; ++i) {
        qualities_.push_back(Quality{names && names[i] ? names[i] : "",
                                     static_cast<unsigned char>(colours ? colours[i] : QualityColour(i)),
                                     values ? values[i] : 0.0});
    }
}

void ParameterAppraiser::setQuality(int index, double value, const char* name, int colour)
{
    // Changes existing entries only; an index past the end is ignored rather than appended.
    if (index < 0 || index >= qualityCount())
        return;
    qualities_[static_cast<size_t>(index)] = Quality{name ? name : "", static_cast<unsigned char>(colour), value};
}

void ParameterAppraiser::setDefaultCutting(const char* name)
{
    // The flag keeps null, which switches the default off, apart from an empty name, which is a
    // valid key.
    hasDefaultCutting_ = name != nullptr;
    defaultCutting_ = name ? name : "";
}

void ParameterAppraiser::setAssociatedAppraiser(const char* name)
{
    hasAssociatedAppraiser_ = name != nullptr;
    associatedAppraiser_ = name ? name : "";
}

void ParameterAppraiser::addMaps(const char* cutting, int from, int primary, int secondary)
{
    maps_.add(cutting, from, primary, secondary);
}

void ParameterAppraiser::registerTable(QUALITY_BOUNDS_TABLE* table, const char* cutting, bool owned)
{
    if (!table || !cutting)
        return;
    const auto old = tables_.find(cutting);
    if (old != tables_.end()) {
        // Pointer and ownership are copied out before the erase, which invalidates the iterator.
        // Erasing first also keeps the replaced entry from counting as a user of its own table.
        QUALITY_BOUNDS_TABLE* previous = old->second.table;
        const bool previousOwned = old->second.owned;
        tables_.erase(old);
        // Another name may share the table: it goes only when no entry
        // is left that uses it.
        const bool shared = std::any_of(tables_.begin(), tables_.end(),
                                        [previous](const auto& e) { return e.second.table == previous; });
        // Registering the same table again under its name must not delete it; only the ownership
        // mark is renewed.
        if (previousOwned && previous != table) {
            if (shared) {
                // Ownership moves to the first remaining user. If A owned a table shared with B
                // and A gets a new one, B's entry now deletes the old one.
                for (auto& e : tables_) {
                    if (e.second.table == previous) {
                        e.second.owned = true;
                        break;
                    }
                }
            } else {
                // Relative tables refer to their table by plain pointer and setStartDiamond writes
                // through it, so these records must go before the table does.
                const auto uses = [previous](const RelativeTable& r) { return r.table == previous; };
                relativeTables_.erase(std::remove_if(relativeTables_.begin(), relativeTables_.end(), uses),
                                      relativeTables_.end());
                delete previous;
            }
        }
    }
    tables_[cutting] = TableEntry{table, owned};
}

void ParameterAppraiser::defineGrid(int id, const std::vector<std::string>& labels)
{
    ValueGrid g;
    g.labels = labels;
    // Redefining a grid discards its intervals for all cuttings, so labels have to be defined
    // before setGridValues is called.
    grids_[id] = std::move(g);
}

void ParameterAppraiser::setGridValues(int id, const char* cutting, const char* label, double low, double high,
                                       double middle)
{
    const auto g = grids_.find(id);
    if (g == grids_.end() || !cutting || !label)
        return;
    ValueGrid& grid = g->second;
    // The first label that matches without regard to case is used; an unknown label changes
    // nothing.
    size_t n = 0;
    while (n < grid.labels.size() && StrCompareNoCase(grid.labels[n].c_str(), label) != 0)
        ++n;
    if (n == grid.labels.size())
        return;
    auto array = grid.values.find(cutting);
    if (array == grid.values.end()) {
        const auto any = grid.values.find("*");
        // The initial interval runs from 0 to -1, which no value can satisfy, so a label without
        // data is never found by gridIndex.
        std::vector<ValueGrid::Triple> values(grid.labels.size(), ValueGrid::Triple{0.0, -1.0, 0.5});
        // A new cutting starts from a copy of the "*" intervals as they are now. Later changes to
        // "*" do not reach it, so the general values should be set first.
        if (any != grid.values.end())
            values = any->second;
        array = grid.values.emplace(cutting, std::move(values)).first;
    }
    array->second[n] = ValueGrid::Triple{low, high, middle};
}

FixedCutList* ParameterAppraiser::fixedCutList(int set)
{
    if (set < 0 || set > 2) {
        return nullptr;
    }
    if (!fixedCuts_[set]) {
        fixedCuts_[set] = std::make_unique<FixedCutList>();
    }
    return fixedCuts_[set].get();
}

ParameterAppraiser* ParameterAppraiser::symmetryAppraiser(bool create)
{
    // Created once, with the same id and title and a copy of the present qualities; later changes
    // to this appraiser's qualities are not carried over. The destructor deletes it.
    if (!symmetry_ && create) {
        symmetry_ = new ParameterAppraiser(id_, title_.c_str());
        symmetry_->qualities_ = qualities_;
        AddSymmetryAppraiser(symmetry_, nullptr, nullptr);
    }
    return symmetry_;
}

// --- Grids ---------------------------------------------------------------------------

const ValueGrid* ParameterAppraiser::grid(int id) const
{
    const auto g = grids_.find(id);
    return g == grids_.end() ? nullptr : &g->second;
}

const std::vector<ValueGrid::Triple>* ParameterAppraiser::gridArray(int id, const char* cutting) const
{
    const ValueGrid* g = grid(id);
    if (!g)
        return nullptr;
    // The fallback to "*" is for the whole array: a cutting with its own array does not consult
    // "*" for single labels.
    auto array = g->values.find(cutting ? cutting : "");
    if (array == g->values.end())
        array = g->values.find("*");
    return array == g->values.end() ? nullptr : &array->second;
}

bool ParameterAppraiser::gridIndex(int& index, int id, const char* cutting, double value) const
{
    const std::vector<ValueGrid::Triple>* array = gridArray(id, cutting);
    if (!array)
        return false;
    index = 0;
    // Labels count from 1 and the first match wins. With intervals 0 to 1 and 1 to 2, the value 1
    // gets label 1.
    for (size_t i = 0; i < array->size(); ++i) {
        if ((*array)[i].low <= value && value <= (*array)[i].high) {
            index = static_cast<int>(i) + 1;
            break;
        }
    }
    return true;
}

bool ParameterAppraiser::gridLabelValues(ValueGrid::Triple& out, int id, const char* cutting, int label) const
{
    const std::vector<ValueGrid::Triple>* array = gridArray(id, cutting);
    if (!array || label < 0 || label > static_cast<int>(array->size()))
        return false;
    if (label == 0) {
        if (array->empty())
            return false;
        // A number a million below the first interval, so that a bound built from label 0 is in
        // practice open downwards.
        const double v = array->front().low - 1000000.0;
        out = ValueGrid::Triple{v, v, v};
        return true;
    }
    out = (*array)[static_cast<size_t>(label - 1)];
    return true;
}

// --- Start models and relative tables ---------------------------------------------------

int ParameterAppraiser::addStartDiamond(DIAMOND_PRICE* model, const char* name)
{
    // The index is the position in the list and also supplies the name when none is given, such as
    // "_internal_2". The model belongs to the appraiser from here on and is deleted with it.
    const int index = static_cast<int>(startDiamonds_.size());
    startDiamonds_.push_back(StartDiamond{index, model, name ? name : "_internal_" + std::to_string(index)});
    return index;
}

int ParameterAppraiser::findStartDiamond(const char* name, DIAMOND_PRICE** model) const
{
    for (const StartDiamond& start : startDiamonds_) {
        // A null name matches nothing; on -1 the caller's model pointer is left unchanged.
        if (name && StrCompareNoCase(start.name.c_str(), name) == 0) {
            if (model)
                *model = start.model;
            return start.index;
        }
    }
    return -1;
}

int ParameterAppraiser::setStartDiamond(DIAMOND_PRICE* diamond)
{
    // Refills only the tables tied to start index 0, writing into the existing objects so that the
    // pointers held by tables_ stay valid.
    for (RelativeTable& relative : relativeTables_) {
        if (relative.startIndex == 0)
            fillTable(*relative.table, relative.definition, diamond, relative.cutting.c_str());
    }
    return 1;
}

QUALITY_BOUNDS_TABLE* ParameterAppraiser::buildTable(const GradeTableDefinition& definition, DIAMOND_PRICE* base,
                                                     const char* cutting)
{
    if (!cutting)
        return nullptr;
    auto* table = new QUALITY_BOUNDS_TABLE;
    fillTable(*table, definition, base, cutting);
    // Registered as owned, so the caller must not delete the returned table, and registering
    // another for the same cutting may free it.
    registerTable(table, cutting, true);
    return table;
}

QUALITY_BOUNDS_TABLE* ParameterAppraiser::buildRelativeTable(const GradeTableDefinition& definition, int startIndex,
                                                             DIAMOND_PRICE* base, const char* cutting)
{
    // The record is added after the build because registering may delete the cutting's previous
    // table and drop the relative records that use it.
    QUALITY_BOUNDS_TABLE* table = buildTable(definition, base, cutting);
    if (table)
        relativeTables_.push_back(RelativeTable{definition, startIndex, cutting, table});
    return table;
}

void ParameterAppraiser::fillTable(QUALITY_BOUNDS_TABLE& table, const GradeTableDefinition& definition,
                                   DIAMOND_PRICE* base, const char* cutting) const
{
    const size_t columns = definition.columns.size();
    const size_t rows = definition.rowQualities.size();
    // A base stays 0 when there is no start diamond or it lacks the parameter; the raw numbers
    // then act as absolute bounds or label numbers.
    std::vector<double> bases(columns, 0.0);
    for (size_t c = 0; c < columns && base; ++c) {
        const GradeTableDefinition::Column& column = definition.columns[c];
        double value = 0;
        if (!base->getValue(column.id, &value))
            continue;
        int label = 0;
        // A positive scale marks a numeric column, otherwise the column works in labels. One is
        // subtracted so that raw 1 means the base's own label: for a base of label 3, raw 0 to 2
        // gives labels 2 to 4.
        if (column.scale > 0)
            bases[c] = value;
        else if (gridIndex(label, column.id, cutting, value))
            bases[c] = label - 1;
    }
    std::vector<int> ids;
    for (const GradeTableDefinition::Column& column : definition.columns)
        ids.push_back(column.id);
    std::vector<MASS_RANGE> ranges;
    std::vector<double> bounds;
    for (const GradeTableDefinition::Range& range : definition.ranges) {
        // The small margin keeps a mass exactly on a range's end inside despite rounding.
        ranges.push_back(MASS_RANGE{range.low - 1e-6, range.high + 1e-6});
        for (size_t r = 0; r < rows; ++r) {
            for (size_t c = 0; c < columns; ++c) {
                const size_t at = r * columns + c;
                const std::pair<double, double> raw = at < range.raw.size() ? range.raw[at] : std::pair{0.0, 0.0};
                const GradeTableDefinition::Column& column = definition.columns[c];
                // Raw numbers are offsets in units of 1/scale: base 57, scale 10 and raw -10 to 10
                // give 56 to 58, plus the margin.
                if (column.scale > 0) {
                    bounds.push_back(bases[c] + (raw.first - 1e-6) / column.scale);
                    bounds.push_back(bases[c] + (raw.second + 1e-6) / column.scale);
                    continue;
                }
                // Labels are rounded half up; a label outside the grid gives 0.
                ValueGrid::Triple triple{};
                // With base 2 and raw 0.5 the label is 3. floor is needed because a plain cast
                // would round negative sums towards zero, turning -0.2 into label 0 instead of -1.
                const int low = static_cast<int>(std::floor(bases[c] + raw.first + 0.5));
                const int high = static_cast<int>(std::floor(bases[c] + raw.second + 0.5));
                bounds.push_back(gridLabelValues(triple, column.id, cutting, low) ? triple.low - 1e-6 : 0.0);
                bounds.push_back(gridLabelValues(triple, column.id, cutting, high) ? triple.high + 1e-6 : 0.0);
            }
        }
    }
    // The bounds lie in the order the loops pushed them: by range, then row, then column, with low
    // before high. Changing the loop nesting would put them into the wrong cells.
    SetBoundsTable(table, static_cast<int>(columns), ids.data(), static_cast<int>(ranges.size()), ranges.data(),
                   static_cast<int>(rows), definition.rowQualities.data(), bounds.data(), nullptr);
    // Flags follow the same column order as the ids, which is how overallGrade finds them through
    // its column number.
    for (size_t c = 0; c < columns; ++c)
        table.parameterFlags[c] = definition.columns[c].flags;
}
