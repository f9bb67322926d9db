/*
 * Grades and prices diamonds from tables grouped by mass. The mass picks a group, whose name lists
 * give meaning to the grade numbers in the diamond's record; the cutting name picks the bounds
 * table, parameter sets and price list. Grade numbers start at 1 while the name lists and price
 * look-ups start at 0, so the methods convert between them. The free functions at the end turn
 * labelled grids of numbers into price tables using the same groups.
 */
#include "appraise/CcfAppraiser.h"

#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "GeometryModels/PriceTables.h"
#include "appraise/GradeRecords.h"
#include "glue_vc/Text.h"
#include "glue_vc/Print.h"

#include <cstring>
#include <sstream>

namespace {

// One selection for the whole process, shared by all CCFAppraiser objects, whatever their number
// or the diamond.
int gSelectedParameterSet = 0;

// Null for a kind without a name list; setGradeByText uses that as its test for a supported kind.
const std::vector<std::string>* NamesOf(const CcfMassGroup& group, int kind)
{
    switch (kind) {
    case GRADE_COLOUR:
        return &group.colours;
    case GRADE_CLARITY:
        return &group.clarities;
    case GRADE_FLUORESCENCE:
        return &group.fluorescences;
    default:
        return nullptr;
    }
}

// Exact, case-sensitive comparison. The position counts from 0, so callers that store it as a
// grade add 1.
int FindName(const std::vector<std::string>& names, const std::string& word)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == word)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

CCFAppraiser::CCFAppraiser(int number) : number_(number), defaultTable_(new QUALITY_BOUNDS_TABLE)
{
    // Level 0 is the fallback for any index out of range, so the list must never be empty.
    levels_.push_back(Level{"Un", 60, 228});
}

CCFAppraiser::~CCFAppraiser()
{
    for (auto& [name, table] : tables_)
        delete table;
    delete defaultTable_;
    for (auto& [name, pricing] : priceLists_)
        delete pricing;
}

// --- Set-up -------------------------------------------------------------------------

void CCFAppraiser::setQualityLevels(const std::vector<std::string>& names, const std::vector<int>& values,
                                    const std::vector<unsigned char>& colours)
{
    // Keeps level 0 and drops the rest, so a second call replaces the levels instead of adding to
    // them.
    levels_.resize(1);
    levels_[0].value = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        // Short lists are allowed: with three names, two values and no colours, the third level
        // gets value 0 and each level takes the standard colour of its number, counted from 1.
        const int colour = i < colours.size() ? colours[i] : QualityColour(static_cast<int>(i) + 1);
        levels_.push_back(Level{names[i], i < values.size() ? values[i] : 0, static_cast<unsigned char>(colour)});
    }
}

// Takes ownership of the table; a later table for the same cutting deletes it, as does the
// destructor.
void CCFAppraiser::setGradeTable(const char* cutting, QUALITY_BOUNDS_TABLE* table)
{
    if (!cutting || !table)
        return;
    QUALITY_BOUNDS_TABLE*& slot = tables_[cutting];
    // Setting the same table again must not delete it. A new slot starts as null, for which delete
    // does nothing.
    if (slot != table)
        delete slot;
    slot = table;
}

void CCFAppraiser::addParameterSet(const char* cutting, const CcfParameterSet& set)
{
    // The order of adding gives each set its number, counted from 1, by which it is selected and
    // applied.
    if (cutting)
        sets_[cutting].push_back(set);
}

void CCFAppraiser::setPriceList(const char* cutting, CUT_PRICING* pricing)
{
    if (!cutting || !pricing)
        return;
    CUT_PRICING*& slot = priceLists_[cutting];
    // The same ownership rule as for the grade tables: the old price list goes unless it is the
    // one being set.
    if (slot != pricing)
        delete slot;
    slot = pricing;
}

CUT_PRICING* CCFAppraiser::priceList(const char* cutting) const
{
    const auto it = priceLists_.find(cutting ? cutting : "");
    return it == priceLists_.end() ? nullptr : it->second;
}


int CCFAppraiser::selectedParameterSet()
{
    return gSelectedParameterSet;
}

// --- Look-ups -----------------------------------------------------------------------

const CcfMassGroup* CCFAppraiser::groupAt(double mass) const
{
    // Goes backwards, so the group added last wins where ranges overlap. The upper limit is
    // excluded: with groups 0.5 to 1.0 and 1.0 to 1.5, a mass of 1.0 belongs to the second.
    for (size_t i = groups_.size(); i-- > 0;) {
        if (groups_[i].from <= mass && mass < groups_[i].to)
            return &groups_[i];
    }
    return nullptr;
}

double CCFAppraiser::roundedMassOf(DIAMOND_PRICE* diamond) const
{
    // Without a diamond a mass of 1.0 stands in, so option counts can still be asked for.
    return diamond ? diamond->roundedMass() : 1.0;
}

QUALITY_CODES* CCFAppraiser::record(DIAMOND_PRICE* diamond)
{
    // Outside every group the defaults passed on are 0, which pricePerCarat treats as a grade that
    // is not set.
    const CcfMassGroup* group = groupAt(roundedMassOf(diamond));
    return CcfGradeRecordOf(diamond, number_, group ? group->defaultColour : 0, group ? group->defaultClarity : 0,
                            group ? group->defaultFluorescence : 0);
}

int CCFAppraiser::recordValue(DIAMOND_PRICE* diamond, int kind)
{
    int value = 0;
    record(diamond)->get(value, kind);
    return value;
}

const std::vector<CcfParameterSet>* CCFAppraiser::parameterSets(DIAMOND_PRICE* diamond) const
{
    const auto it = sets_.find(CuttingNameOf(diamond));
    return it == sets_.end() ? nullptr : &it->second;
}

QUALITY_BOUNDS_TABLE* CCFAppraiser::tableFor(DIAMOND_PRICE* diamond)
{
    if (!diamond)
        return nullptr;
    const auto it = tables_.find(CuttingNameOf(diamond));
    return it == tables_.end() ? nullptr : it->second;
}

QUALITY_BOUNDS_TABLE* CCFAppraiser::gradeTable(DIAMOND_PRICE* diamond)
{
    QUALITY_BOUNDS_TABLE* own = tableFor(diamond);
    // Unlike tableFor this never answers null, so gradeValue can use the result unchecked.
    return own ? own : defaultTable_;
}

// --- Grades -------------------------------------------------------------------------

int CCFAppraiser::gradeValue(int& out, int kind, DIAMOND_PRICE* diamond)
{
    switch (kind) {
    case GRADE_COLOUR:
    case GRADE_CLARITY:
    case GRADE_FLUORESCENCE:
        if (!diamond)
            return 0;
        out = recordValue(diamond, kind);
        return 1;
    case GRADE_CUT_QUALITY: {
        if (!diamond)
            return 0;
        // 0 is a fixed cut quality and 1 the automatic one; from 2 on the value is one more than
        // the quality. A stored 4 means quality 3, and the answer is 3 when the table has bounds
        // for it, otherwise 1.
        const int value = recordValue(diamond, kind);
        out = value;
        if (value == 0)
            return 3;
        const QUALITY_BOUNDS_TABLE* table = gradeTable(diamond);
        if (value == 1)
            return table->qualityCount > 0 ? 3 : 1;
        return HasBoundQuality(value - 1, *table) ? 3 : 1;
    }
    case GRADE_PARAMETER_SET:
        out = gSelectedParameterSet;
        return 1;
    case GRADE_QUALITY_COLOUR:
        // Here out is also the input: the caller puts a level index in it and gets the colour of
        // that level back.
        if (out < 0 || out >= static_cast<int>(levels_.size()))
            return 0;
        out = levels_[static_cast<size_t>(out)].colour;
        return 1;
    case GRADE_CUT_FROM_TABLE:
    case GRADE_CUT_FROM_TABLE_FIRST_MODE:
        return EvaluateGradeTable(out, 1, diamond, gradeTable(diamond),
                                  kind == GRADE_CUT_FROM_TABLE_FIRST_MODE ? BOUND_FLAG_EXCLUDED : 0, nullptr);
    case GRADE_SECONDARY_PARAMETER:
    case GRADE_PRIMARY_PARAMETER:
        maps_.map(out, kind == GRADE_PRIMARY_PARAMETER, CuttingNameOf(diamond));
        return 1;
    default:
        return 0;
    }
}

int CCFAppraiser::gradeText(const char*& out, int kind, DIAMOND_PRICE* diamond)
{
    int value = 0;
    if (!gradeValue(value, kind, diamond))
        return 0;
    // Sets are named per cutting, not per mass, so optionText cannot answer for them. A selection
    // outside this cutting's sets shows as dashes and still counts as success.
    if (kind == GRADE_PARAMETER_SET) {
        const std::vector<CcfParameterSet>* sets = parameterSets(diamond);
        out = sets && value >= 1 && value <= static_cast<int>(sets->size())
                  ? (*sets)[static_cast<size_t>(value - 1)].name.c_str()
                  : "---";
        return 1;
    }
    return optionText(out, kind, roundedMassOf(diamond), value);
}

int CCFAppraiser::optionText(const char*& out, int kind, double mass, int index)
{
    const int n = qualityLevelCount();
    switch (kind) {
    case GRADE_CUT_QUALITY:
        if (index == 0)
            out = "Fixed";
        else if (index == 1)
            out = "Auto";
        else if (index >= 2 && index <= n + 1)
            out = levels_[static_cast<size_t>(index - 1)].name.c_str();
        else
            return 0;
        return 1;
    // An index out of range gives the name of level 0 instead of a failure.
    case GRADE_CUTTING_NAME:
        out = qualityName(index);
        return 1;
    case GRADE_COLOUR:
    case GRADE_CLARITY:
    case GRADE_FLUORESCENCE: {
        const CcfMassGroup* group = groupAt(mass);
        if (!group)
            return 0;
        // Not null here, as these three kinds are the ones NamesOf knows.
        const std::vector<std::string>& names = *NamesOf(*group, kind);
        if (index < 1 || index > static_cast<int>(names.size()))
            return 0;
        // Points into the group's own string, so the text lasts only as long as that list stays
        // unchanged.
        out = names[static_cast<size_t>(index - 1)].c_str();
        return 1;
    }
    default:
        return 0;
    }
}

int CCFAppraiser::optionCount(int& count, int kind, DIAMOND_PRICE* diamond)
{
    switch (kind) {
    case GRADE_COLOUR:
    case GRADE_CLARITY:
    case GRADE_FLUORESCENCE:
    case GRADE_CLARITY_BOUND: {
        const CcfMassGroup* group = groupAt(roundedMassOf(diamond));
        if (!group)
            return 0;
        // The clarity bound is a plain number of the group and has to be told apart first, because
        // NamesOf answers null for that kind.
        count = kind == GRADE_CLARITY_BOUND ? group->clarityBound
                                            : static_cast<int>(NamesOf(*group, kind)->size());
        return 1;
    }
    case GRADE_CUT_QUALITY:
        // Two more for "Fixed" and "Auto": three levels give five options, numbered 0 to 4.
        count = qualityLevelCount() + 2;
        return 1;
    case GRADE_PARAMETER_SET: {
        const std::vector<CcfParameterSet>* sets = parameterSets(diamond);
        count = sets ? static_cast<int>(sets->size()) : 0;
        return 1;
    }
    default:
        return 0;
    }
}

int CCFAppraiser::setGradeByText(const char* text, int kind, DIAMOND_PRICE* diamond)
{
    // The temporary group serves only to test whether the kind has a name list; the pointer into
    // it is not kept.
    if (!diamond || !text || !NamesOf(CcfMassGroup{}, kind))
        return 0;
    const CcfMassGroup* group = groupAt(roundedMassOf(diamond));
    if (!group)
        return 0;
    const int at = FindName(*NamesOf(*group, kind), text);
    if (at < 0)
        return 0;
    return record(diamond)->set(at + 1, kind) ? 1 : 0;
}

int CCFAppraiser::setGradeValue(int value, int kind, DIAMOND_PRICE* diamond)
{
    switch (kind) {
    case GRADE_COLOUR:
    case GRADE_CLARITY:
    case GRADE_CUT_QUALITY:
    case GRADE_FLUORESCENCE:
        // The value is not compared with the group's name lists here; pricePerCarat does that when
        // the price is asked for.
        return diamond && record(diamond)->set(value, kind) ? 1 : 0;
    case GRADE_PARAMETER_SET:
        // Stored without a range check, since the number of sets depends on the cutting; the
        // readers check it against the diamond they are given.
        gSelectedParameterSet = value;
        return 1;
    case GRADE_APPLY_SET: {
        const std::vector<CcfParameterSet>* sets = parameterSets(diamond);
        if (!diamond || !sets || value < 1 || value > static_cast<int>(sets->size()))
            return 0;
        const CcfParameterSet& set = (*sets)[static_cast<size_t>(value - 1)];
        // Stops at the shorter list, so an id without a value is not applied.
        for (size_t i = 0; i < set.ids.size() && i < set.values.size(); ++i)
            diamond->setValue(set.ids[i], &set.values[i]);
        return 1;
    }
    default:
        return 0;
    }
}

double CCFAppraiser::qualityValue(int index)
{
    // Level 0 is reached only this way, so 0, negative and too large indexes all give its value.
    if (index < 1 || index > qualityLevelCount())
        index = 0;
    return levels_[static_cast<size_t>(index)].value;
}

const char* CCFAppraiser::qualityName(int index)
{
    if (index < 1 || index > qualityLevelCount())
        index = 0;
    return levels_[static_cast<size_t>(index)].name.c_str();
}

// --- Price --------------------------------------------------------------------------

double CCFAppraiser::pricePerCarat(DIAMOND_PRICE* diamond)
{
    if (!diamond)
        return 0;
    // The cutting's own list comes first, then the default one; with neither, the price is 0.
    const CUT_PRICING* pricing = priceList(CuttingNameOf(diamond));
    if (!pricing)
        pricing = priceList(defaultPriceList_.c_str());
    if (!pricing)
        return 0;
    const int colour = recordValue(diamond, GRADE_COLOUR);
    const int clarity = recordValue(diamond, GRADE_CLARITY);
    const int fluorescence = recordValue(diamond, GRADE_FLUORESCENCE);
    // A grade of 0 means not set, and subtracting 1 from it below would give a negative index.
    if (colour <= 0 || clarity <= 0 || fluorescence <= 0)
        return 0;
    double m = diamond->roundedMass();
    const CcfMassGroup* group = groupAt(m);
    if (!group) {
        if (groups_.empty())
            return 0;
        // A mass that no group covers, whether above the top or in a gap, is priced at the upper
        // end of the last group. The small step back keeps it inside the excluded limit: for a
        // limit of 10 it becomes 9.9999991.
        group = &groups_.back();
        m = group->to - 9e-7;
    }
    // The grades may have been set for another mass, whose group had longer name lists.
    if (colour > static_cast<int>(group->colours.size()) || clarity > static_cast<int>(group->clarities.size()) ||
        fluorescence > static_cast<int>(group->fluorescences.size()))
        return 0;
    double v = pricing->price(m, colour - 1, clarity - 1, fluorescence - 1);
    // A very large mass that gives practically no price is looked up again at 1000.
    if (v < 1 && m > 1000)
        v = pricing->price(1000.0, colour - 1, clarity - 1, fluorescence - 1);
    // The price group is a discount in percent: 15 turns 200 into 170.
    return v * (1 - diamond->priceGroup() * 0.01);
}

// --- Grading face -------------------------------------------------------------------

int CCFAppraiser::valueText(const char*& out, int kind, DIAMOND_PRICE* diamond)
{
    // This method and the four after it only forward to the look-ups above, so support for a new
    // kind belongs there.
    return gradeText(out, kind, diamond);
}

int CCFAppraiser::query(int& inout, int kind, DIAMOND_PRICE* diamond)
{
    return gradeValue(inout, kind, diamond);
}

int CCFAppraiser::assign(int value, int kind, DIAMOND_PRICE* diamond)
{
    return setGradeValue(value, kind, diamond);
}

int CCFAppraiser::info(int& inout, int kind, DIAMOND_PRICE* diamond)
{
    return optionCount(inout, kind, diamond);
}

int CCFAppraiser::text(const char*& out, int kind, double mass, int value)
{
    return optionText(out, kind, mass, value);
}

// --- Price blocks from labels -------------------------------------------------------

int ResolveGradeLabels(std::vector<int>& keys, const std::vector<std::string>& labels,
                       const std::vector<std::string>& names, const std::string& separator, const char* warning)
{
    keys.clear();
    int resolved = 0;
    for (const std::string& label : labels) {
        std::string clean = label;
        if (!separator.empty()) {
            // Each separator becomes blanks of the same length, so the stream below splits the
            // label: "G-H" with the separator "-" is read as "G" and "H".
            for (size_t at = clean.find(separator); at != std::string::npos; at = clean.find(separator, at + 1))
                clean.replace(at, separator.size(), std::string(separator.size(), ' '));
        }
        std::istringstream words(clean);
        std::string first;
        std::string second;
        words >> first >> second;
        const int a = FindName(names, first);
        if (a < 0) {
            // The first unknown label ends the work; what was resolved before it stays and is
            // counted in the result.
            GetPrintFunction()("%s", warning);
            break;
        }
        int b = second.empty() ? a : FindName(names, second);
        if (b < a)
            b = a;
        for (int k = a; k <= b; ++k)
            keys.push_back(a);
        ++resolved;
    }
    // The end mark is needed because BuildPriceBlock passes the keys on as bare pointers without a
    // length. It is added after an early stop too.
    keys.push_back(-1);
    return resolved;
}

PRICE_TABLE* BuildPriceBlock(const CCFAppraiser& appraiser, double from, double to, double factor,
                             const std::vector<std::string>& rowLabels, const std::vector<std::string>& columnLabels,
                             const std::vector<int>& values, bool columnsAreColours)
{
    // The middle of the range picks the group, which avoids the question of which group a limit
    // belongs to: 1.0 to 1.5 is looked up at 1.25.
    const CcfMassGroup* group = appraiser.groupAt((from + to) * 0.5);
    if (!group)
        return nullptr;
    const std::vector<std::string>& columnNames = columnsAreColours ? group->colours : group->clarities;
    const std::vector<std::string>& rowNames = columnsAreColours ? group->clarities : group->colours;
    const char* warning = "Warning! Cannot decoding parameters.\n";
    std::vector<int> columnKeys;
    std::vector<int> rowKeys;
    const int columns = ResolveGradeLabels(columnKeys, columnLabels, columnNames, appraiser.wordSeparator(), warning);
    const int rows = ResolveGradeLabels(rowKeys, rowLabels, rowNames, appraiser.wordSeparator(), warning);
    // The resolved part of the value grid, row after row.
    std::vector<int> source;
    // The full number of column labels, not the resolved one, since values has a place for every
    // label. With five labels of which three resolved, row 2, column 1 is at 2 * 5 + 1 = 11.
    const size_t width = columnLabels.size();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t at = static_cast<size_t>(r) * width + static_cast<size_t>(c);
            // A grid shorter than its labels is filled up with 0.
            source.push_back(at < values.size() ? values[at] : 0);
        }
    }
    auto* block = new PRICE_TABLE(from, to, factor);
    // The table's rows are colours: a grid whose columns are colours is
    // already column after column.
    if (columnsAreColours)
        block->build(source.data(), columnKeys.data(), rowKeys.data(), true);
    else
        block->build(source.data(), rowKeys.data(), columnKeys.data(), false);
    // The appraiser is const and keeps no pointer to the block, so the caller owns it.
    return block;
}
