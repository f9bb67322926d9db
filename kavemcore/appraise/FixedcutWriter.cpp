#include "appraise/FixedcutWriter.h"

#include "document/GradingObject.h"

#include "Diamond/BuiltinCut.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/ParameterTable.h"
#include "document/DiamondPrice.h"
#include "glue_vc/Print.h"
#include "glue_vc/Text.h"
#include "platform/Paths.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kIndent = "    ";
const int32_t kDefaultParameters[] = {3, 7, 37, 4};

struct Column {
    int id;
    double factor;
};

// The header of a record up to its "Parameters:" word, and the columns the
// first diamond answers.
std::vector<Column> PrintHeader(PRINT_FUNCTION print, DIAMOND_PRICE* first, const int32_t* parameters, int count)
{
    if (!parameters) {
        CUT_PARAMETER_IDS own{0, nullptr};
        if (first->query(&own, DIAMOND_QUERY_EDITABLE_PARAMETERS) == 0 && own.count > 0 && own.ids) {
            parameters = own.ids;
            count = static_cast<int>(own.count);
        } else {
            parameters = kDefaultParameters;
            count = 4;
        }
    }
    const char* name = first->cuttingName();
    const char* quote = NeedsQuotes(name) ? "\"" : "";
    print("%s[fixedcut]\n%s%sName: %s%s%s\n%s%sParameters:", kIndent, kIndent, kIndent, quote, name ? name : "",
          quote, kIndent, kIndent);
    std::vector<Column> columns;
    for (int i = 0; i < count; ++i) {
        double value = 0;
        if (!first->getValue(parameters[i], &value))
            continue;
        char buffer[180];
        FormatParameterName(buffer, sizeof buffer, parameters[i]);
        Column column{parameters[i], 1.0};
        const char* unit = nullptr;
        if (ParameterUnitFactor(parameters[i], &column.factor, &unit))
            print(" %s (%s)", buffer, unit);
        else
            print(" %s", buffer);
        columns.push_back(column);
    }
    return columns;
}

// The entry's label, else the appraiser's cut-selection text; null when
// neither.
const char* GivenLabel(const char* label, GradingObject* appraiser, DIAMOND_PRICE* diamond)
{
    if (label)
        return label;
    const char* text = nullptr;
    if (appraiser && appraiser->valueText(text, KIND_CUT_SELECTION, diamond))
        return text;
    return nullptr;
}

void PrintValueLine(PRINT_FUNCTION print, DIAMOND_PRICE* diamond, const char* set, const char* label,
                    GradingObject* appraiser, int extraId, const std::vector<Column>& columns)
{
    std::string shown;
    if (const char* given = GivenLabel(label, appraiser, diamond)) {
        shown = given;
    } else {
        char buffer[96];
        double extra = 0;
        if (extraId != 0 && diamond->getValue(extraId, &extra))
            std::snprintf(buffer, sizeof buffer, "[weight= %.5f, %.8f]", diamond->mass(), extra);
        else
            std::snprintf(buffer, sizeof buffer, "[weight= %.5f]", diamond->mass());
        shown = buffer;
    }
    print("\n%s%s%s: %s", kIndent, kIndent, set ? set : "", shown.c_str());
    for (const Column& column : columns) {
        double value = 0;
        if (diamond->getValue(column.id, &value))
            print(" %.8f", value * column.factor);
    }
}

// Cutting name, "_", label, each byte below '0' replaced, then the position
// and ".tsm".
std::string TsmFileName(const char* cutting, const char* label, int position)
{
    std::string name = std::string(cutting ? cutting : "") + "_" + label;
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < '0')
            c = '_';
    }
    return name + std::to_string(position) + ".tsm";
}

// Saves through a temporary file and a rename, so a failed save leaves no
// half-written file under the final name.
bool SaveTsm(DIAMOND_PRICE* diamond, const std::string& path)
{
    const std::string temporary = path + ".tmp";
    if (!SaveDiamondObjects(diamond, temporary.c_str(), nullptr)) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool ParameterUnitFactor(int id, double* factor, const char** unit)
{
    static const int percent[] = {2,  5,  6,  7,  18, 26, 27,  28,  29,  30,  31,
                                  37, 38, 40, 56, 57, 156, 157, 158, 159, 160, 161};
    static const int degrees[] = {3, 4, 20, 21, 22, 23, 24, 25, 33, 43, 81, 82, 88, 89};
    for (int p : percent) {
        if (p == id) {
            if (factor)
                *factor = 100.0;
            if (unit)
                *unit = "%";
            return true;
        }
    }
    for (int d : degrees) {
        if (d == id) {
            if (factor)
                *factor = 57.29577951308232;
            if (unit)
                *unit = "\xC2\xB0";
            return true;
        }
    }
    return false;
}

bool NeedsQuotes(const char* text)
{
    if (!text)
        return false;
    for (const char* p = text; *p; ++p) {
        if (static_cast<unsigned char>(*p) < 33)
            return true;
    }
    return false;
}

void WriteFixedcutRecord(const std::vector<DIAMOND_PRICE*>& diamonds, const char* set, const char* fixedLabel,
                         GradingObject* appraiser, int extraId, const int32_t* parameters, int parameterCount)
{
    if (diamonds.empty())
        return;
    PRINT_FUNCTION print = GetPrintFunction();
    const std::vector<Column> columns = PrintHeader(print, diamonds.front(), parameters, parameterCount);
    for (DIAMOND_PRICE* diamond : diamonds)
        PrintValueLine(print, diamond, set, fixedLabel, appraiser, extraId, columns);
    print("\n%s[end]\n", kIndent);
}

int ShowDiamondAsFixedcut(DIAMOND_PRICE* diamond, GradingObject* appraiser)
{
    WriteFixedcutRecord({diamond}, "OptimizationSet2", nullptr, appraiser, 0, nullptr, 0);
    return 1;
}

void WriteFixedcutEntries(const std::vector<FixedcutEntry>& entries, GradingObject* appraiser, int extraId,
                          const int32_t* parameters, int parameterCount)
{
    if (entries.empty())
        return;
    PRINT_FUNCTION print = GetPrintFunction();
    DIAMOND_PRICE* first = entries.front().diamond;
    const std::vector<Column> columns = PrintHeader(print, first, parameters, parameterCount);
    for (const FixedcutEntry& entry : entries)
        PrintValueLine(print, entry.diamond, entry.set.c_str(), entry.label, appraiser, extraId, columns);
    print("\n%s[end]\n", kIndent);

    // Groups of texts: label, keyword, then the saved file names.
    std::vector<std::vector<std::string>> groups;
    for (size_t i = 0; i < entries.size(); ++i) {
        const FixedcutEntry& entry = entries[i];
        const char* label = GivenLabel(entry.label, appraiser, entry.diamond);
        if (!label)
            continue;
        std::vector<std::string>* group = nullptr;
        for (auto& g : groups) {
            if (StrCompareNoCase(g[0].c_str(), label) == 0 && StrCompareNoCase(g[1].c_str(), entry.keyword.c_str()) == 0)
                group = &g;
        }
        const std::string file = TsmFileName(entry.diamond->cuttingName(), label, static_cast<int>(i + 1));
        if (!SaveTsm(entry.diamond, platform::dataFilePath(file)))
            continue;
        if (!group) {
            groups.push_back({label, entry.keyword});
            group = &groups.back();
        }
        group->push_back(file);
    }
    if (groups.empty())
        return;
    const char* name = first->cuttingName();
    const char* quote = NeedsQuotes(name) ? "\"" : "";
    print("\n; Alternative records using TSM files (do not supported by all applications)\n");
    print("%s[fixedcut]\n%s%sName: %s%s%s\n", kIndent, kIndent, kIndent, quote, name ? name : "", quote);
    for (const auto& group : groups) {
        print("%s%sTSMFiles:", kIndent, kIndent);
        for (const std::string& text : group)
            print(" %s", text.c_str());
        print("\n");
    }
    print("%s[end]\n", kIndent);
}

void WriteFixedcutSets(const int32_t* parameters, int parameterCount, const std::vector<FixedcutGroup>& groups)
{
    std::vector<FixedcutEntry> entries;
    for (size_t g = 0; g < groups.size() && g < 4; ++g) {
        const FixedcutGroup& group = groups[g];
        if (!group.diamonds)
            continue;
        for (DIAMOND_PRICE* diamond : *group.diamonds)
            entries.push_back({diamond, group.set ? group.set : "", group.label, group.keyword ? group.keyword : ""});
    }
    WriteFixedcutEntries(entries, nullptr, 0, parameters, parameterCount);
}
