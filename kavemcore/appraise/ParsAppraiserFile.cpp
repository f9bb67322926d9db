/*
 * Reads appraisers from a sectioned text file and registers them. The command opens the file and
 * parses options; each "[Appraiser]" block gives version, title and serial number, and the version
 * picks the kind of object and the section readers that fill it. The larger readers gather raw
 * words first and build at the closing line, so line order inside those sections is free, but a
 * section that uses quality names or labels needs the section defining them earlier in the file.
 * An appraiser is registered when its own closing line is reached; otherwise it is deleted.
 */
#include "appraise/ParsAppraiserFile.h"

#include "mainlib/DeviceData.h"
#include "mainlib/Lines.h"
#include "mainlib/TextReader.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CuttingRegistry.h"
#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "appraise/AppraiserFileLines.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/CuttingPresets.h"
#include "Diamond/RecordBufferArray.h"
#include "appraise/GridAppraiser.h"
#include "appraise/ParameterAppraiser.h"
#include "document/ParameterNames.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "mainlib/EngineServices.h"
#include "mainlib/Events.h"
#include "mainlib/NumberText.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <map>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace appraiser_file;

constexpr size_t kSourceTextLimit = 200;

// The critical messages and warnings of the "[cut]" readers; only the
// critical ones are ever reported.
struct ErrorCollector {
    // Printed by ReadAppraiser when a reader stops it before the appraiser's closing line.
    std::vector<std::string> critical;
    std::vector<std::string> warnings;
};

// "Source string: " and the words joined by blanks, cut before the word
// that would make the text reach the limit.
std::string SourceString(const Words& words)
{
    std::string text;
    for (const std::string& word : words) {
        // The limit is tested without the joining blank. With 198 characters so far a one-letter
        // word is still added, as 199 < 200, while a two-letter word makes 200 and is replaced by
        // the dots.
        if (text.size() + word.size() >= kSourceTextLimit) {
            text += "...";
            break;
        }
        if (!text.empty()) {
            text += ' ';
        }
        text += word;
    }
    return "Source string: " + text + ".\n";
}

// The colour of "RGB r g b" at position at, else the quality colour of
// the position.
int ColourOf(const Words& words, size_t at, int position)
{
    if (EqualsNoCase(Word(words, at).c_str(), "RGB")) {
        return NearestPaletteIndex(Integer(words, at + 1), Integer(words, at + 2), Integer(words, at + 3));
    }
    return QualityColour(position);
}

// The 1-based label of the parameter's value grid named by the word, else
// the word read as an integer.
double LabelOrInteger(ParameterAppraiser& appraiser, int id, const std::string& word)
{
    // Labels count from 1: with the labels Thin and Medium, "medium" gives 2.0. The grid comes
    // from a "StringValue:" line, so that line has to be read before sections that use the labels;
    // otherwise the word is read as an integer.
    if (const ValueGrid* grid = appraiser.grid(id)) {
        for (size_t i = 0; i < grid->labels.size(); ++i) {
            if (EqualsNoCase(grid->labels[i].c_str(), word.c_str())) {
                return static_cast<double>(i + 1);
            }
        }
    }
    int value = 0;
    ParseInteger(&value, word.c_str());
    return value;
}

// The lines of a section up to its "[end]": for each key of last the
// last line that begins with it, for each key of every all such lines in
// file order (keys ignoring case); false when the file ends first.
bool CollectSection(ParsFile& file, std::initializer_list<std::pair<const char*, Words*>> last,
                    std::initializer_list<std::pair<const char*, std::vector<Words>*>> every)
{
    while (file.next()) {
        if (file.is("[end]")) {
            return true;
        }
        for (const auto& [key, line] : last) {
            if (file.is(key)) {
                *line = file.words();
            }
        }
        // Several keys may share one vector, as "Value:" and "Start:" do. That keeps their lines
        // in file order, and the callers tell them apart by word 0.
        for (const auto& [key, lines] : every) {
            if (file.is(key)) {
                lines->push_back(file.words());
            }
        }
    }
    return false;
}

// The quality (1 .. count - 1) named by the word ignoring case; 0 for none.
int QualityNamed(ParameterAppraiser& appraiser, const std::string& word, int first = 1)
{
    // Index 0 is the entry for an unknown quality, and 0 is also the answer for no match, so
    // callers treat both as no quality.
    for (int q = first; q < appraiser.qualityCount(); ++q) {
        if (EqualsNoCase(appraiser.qualityName(q), word.c_str())) {
            return q;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// "[quality]"

// The qualities of the section, "--" first; false when the file ends
// before "[end]".
bool ReadQualitySection(ParsFile& file, std::vector<GridAppraiser::Quality>& qualities)
{
    // The placeholder takes index 0, so the first quality line gets index 1 as the rest of the
    // code expects. Its value is set at the end: with a last quality of 3.0 it becomes 13.0.
    qualities.assign(1, GridAppraiser::Quality{"--", static_cast<unsigned char>(QualityColour(0)), 0.0});
    while (file.next()) {
        const Words& w = file.words();
        if (file.is("[end]")) {
            // Without any quality "--" is worth 0 + 10.0.
            qualities[0].value = (qualities.size() > 1 ? qualities.back().value : 0.0) + 10.0;
            return true;
        }
        if (w.empty()) {
            continue;
        }
        // There is no keyword here: each line that is not empty and not the closing one is a
        // quality, given as name, value and optional "RGB r g b". The position before adding is
        // the new index and picks the fallback colour.
        const int position = static_cast<int>(qualities.size());
        qualities.push_back({w[0], static_cast<unsigned char>(ColourOf(w, 2, position)), Number(w, 1, 0.0)});
    }
    return false;
}

bool ReadQualitySection(ParsFile& file, ParameterAppraiser& appraiser)
{
    std::vector<GridAppraiser::Quality> qualities;
    if (!ReadQualitySection(file, qualities)) {
        return false;
    }
    std::vector<const char*> names;
    std::vector<double> values;
    std::vector<unsigned char> colours;
    // The parallel arrays hold pointers into the names of qualities, so that vector must stay
    // untouched until setQualities returns.
    for (const GridAppraiser::Quality& q : qualities) {
        names.push_back(q.name.c_str());
        values.push_back(q.value);
        colours.push_back(q.colour);
    }
    appraiser.setQualities(static_cast<int>(qualities.size()), values.data(), names.data(), colours.data());
    return true;
}

bool ReadQualitySection(ParsFile& file, GridAppraiser& appraiser)
{
    std::vector<GridAppraiser::Quality> qualities;
    // The appraiser is changed after the whole section was read; a cut-off section leaves its
    // qualities as they were.
    if (!ReadQualitySection(file, qualities)) {
        return false;
    }
    appraiser.setQualities(std::move(qualities));
    return true;
}

// ---------------------------------------------------------------------------
// "[cut]"

// A "DiamondStart:" or "DiamondBase:" line: the model file and the
// parameter values.
struct ModelLine {
    struct Value {
        // 0 for a word that names no known parameter; MakeStartModel and StoredModelOf pass over
        // such entries.
        int id;
        // Above 0 the value is a real number to be divided by it; otherwise the parameter takes
        // labels.
        double scale;
        // In file units, or for a label parameter the 1-based label unless the line was parsed
        // raw.
        double value;
    };
    bool hasFile = false;
    std::string file;
    std::vector<Value> values;
};

// The "/file" and "/par" entries from word from on; label values are read
// as labels of the parameter's grid unless raw.
ModelLine ParseModelLine(ParameterAppraiser& appraiser, const Words& w, size_t from = 1, bool raw = false)
{
    ModelLine line;
    for (size_t i = from; i < w.size(); ++i) {
        // The first "/file" counts, and it needs a word after it. The extra increment keeps the
        // file name from being taken for an option.
        if (!line.hasFile && EqualsNoCase(w[i].c_str(), "/file") && i + 1 < w.size()) {
            line.hasFile = true;
            line.file = w[i + 1];
            ++i;
            continue;
        }
        // A parameter entry needs a name and a value after the option word, so "/par" as one of
        // the last two words is ignored.
        if (!EqualsNoCase(w[i].c_str(), "/par") || i + 2 >= w.size()) {
            continue;
        }
        std::vector<const char*> words{w[i + 1].c_str()};
        size_t valueAt = i + 2;
        // An optional bracketed word between name and value goes to ParseParameterList along with
        // the name. In "/par X (d) 12" the value is then at i + 3 rather than i + 2.
        if (w[valueAt].size() > 1 && w[valueAt].front() == '(' && valueAt + 1 < w.size()) {
            words.push_back(w[valueAt].c_str());
            ++valueAt;
        }
        std::vector<int32_t> ids;
        std::vector<double> scales;
        ParseParameterList(words.data(), static_cast<int>(words.size()), 0, &ids, &scales, nullptr);
        const int id = ids.empty() ? 0 : ids[0];
        const double scale = scales.empty() ? 1.0 : scales[0];
        const double value =
            scale > 0 || raw ? Number(w, valueAt, 0.0) : LabelOrInteger(appraiser, id, w[valueAt]);
        line.values.push_back({id, scale, value});
        i = valueAt;
    }
    return line;
}

// The start model of a cutting: a copy of the file model, else a model of
// the registered cutting, given the line's values; null when there is
// none or it ends invalid.
DIAMOND_PRICE* MakeStartModel(ParameterAppraiser& appraiser, DIAMOND_PRICE* fileModel, const std::string& cutting,
                              const ModelLine& line)
{
    // The file model is shared by the cuttings of the line and stays with the appraiser, so it is
    // cloned before values are set.
    std::unique_ptr<DIAMOND_PRICE> model(fileModel ? fileModel->cloneSelf()
                                                   : FindCuttingModelByName(cutting.c_str()));
    if (!model) {
        return nullptr;
    }
    for (const ModelLine::Value& v : line.values) {
        if (v.id == 0) {
            continue;
        }
        // Real values go back to the model's unit by division: 45 with scale 100 is set as 0.45.
        if (v.scale > 0) {
            const double value = v.value / v.scale;
            model->setValue(v.id, &value);
            continue;
        }
        ValueGrid::Triple triple{};
        // Rounded to the nearest label, as the number is held as a double. A label that the grid
        // does not resolve leaves the model's own value.
        const int label = static_cast<int>(std::floor(v.value + 0.5));
        if (appraiser.gridLabelValues(triple, v.id, cutting.c_str(), label)) {
            model->setValue(v.id, &triple.middle);
        }
    }
    if (!model->isCorrect()) {
        return nullptr;
    }
    model->recalculate();
    // The identity follows the cutting name: a registered cutting lends its id, otherwise the
    // model keeps the id it came with. Either way it is renamed to the cutting.
    GUID id = *model->cuttingGuid();
    if (std::unique_ptr<DIAMOND_PRICE> registered{FindCuttingModelByName(cutting.c_str())}) {
        id = *registered->cuttingGuid();
    }
    model->setCutting(id, cutting.c_str());
    DIAMOND_PRICE* converted = model->command(7, nullptr, 0);
    // The command may answer another object, which is then returned while the model built here is
    // deleted. When it answers the same object, ownership is released so that the caller gets it.
    // A null answer means no start model.
    if (converted != model.get()) {
        return converted;
    }
    return model.release();
}

// The index of the start model read from the line's file (found by name
// or read now); -1 with the critical messages when it cannot be had.
int StartDiamondOf(ParsFile& file, ParameterAppraiser& appraiser, const ModelLine& line, const char* key,
                   const std::string& cutting, const Words& words, ErrorCollector& errors)
{
    // Files are known by name, so a file used by several lines or sections is loaded once.
    int index = appraiser.findStartDiamond(line.file.c_str());
    if (index >= 0) {
        return index;
    }
    DIAMOND_PRICE* model = nullptr;
    if (const auto image = file.reader().relativeFileImage(line.file.c_str())) {
        model = LoadCutFromRecordBuffer(image->data(), static_cast<int64_t>(image->size()));
    }
    // A file that cannot be read and one that holds no diamond end the same way: two critical
    // messages and -1, which makes the section fail.
    if (!model) {
        errors.critical.push_back(std::string("Error in [cut]:") + key + " string for <" + cutting +
                                  "> cutting. Wrong file name or diamond.\n");
        errors.critical.push_back(SourceString(words));
        return -1;
    }
    return appraiser.addStartDiamond(model, line.file.c_str());
}

// Word 0 of each line is its keyword, so contents start at word 1. A later line of the same kind
// replaces the earlier one, except the mass lines, which add up.
struct CutLines {
    Words names, qualities, parameters, optimize, start, base;
    std::vector<Words> masses;
};

// Works at the closing line, in the order start models, cells, tables, parameter maps. Start
// models come before the early return for a section without cells, so such a section still
// registers them.
bool BuildCutSection(ParsFile& file, ParameterAppraiser& appraiser, const CutLines& lines, ErrorCollector& errors)
{
    // With a lone keyword or no line at all both iterators are the end, which gives an empty list
    // without stepping past it.
    std::vector<std::string> cuttings(lines.names.size() > 1 ? lines.names.begin() + 1 : lines.names.end(),
                                      lines.names.end());
    const std::string first = cuttings.empty() ? std::string() : cuttings[0];

    // Start models.
    if (!cuttings.empty() && !lines.start.empty()) {
        const ModelLine line = ParseModelLine(appraiser, lines.start);
        DIAMOND_PRICE* fileModel = nullptr;
        if (line.hasFile) {
            const int index = StartDiamondOf(file, appraiser, line, "DiamondStart", first, lines.start, errors);
            if (index < 0) {
                return false;
            }
            appraiser.findStartDiamond(line.file.c_str(), &fileModel);
        }
        for (const std::string& cutting : cuttings) {
            std::unique_ptr<DIAMOND_PRICE> model(MakeStartModel(appraiser, fileModel, cutting, line));
            // A cutting whose start model is unknown or ends invalid goes without one; that is no
            // error, unlike a bad file.
            if (model) {
                AddCuttingReplacement(&appraiser, model.get(), cutting.c_str(), cutting.c_str());
            }
        }
    }

    // Rows, columns and cells; rows without a quality and columns without
    // an id keep their place in the cells.
    std::vector<int> rowQualities;
    if (!lines.qualities.empty()) {
        for (size_t k = 1; k < lines.qualities.size(); ++k) {
            rowQualities.push_back(QualityNamed(appraiser, lines.qualities[k]));
        }
    } else {
        for (int q = 1; q < appraiser.qualityCount(); ++q) {
            rowQualities.push_back(q);
        }
    }
    std::vector<const char*> parameterWords;
    for (const std::string& word : lines.parameters) {
        parameterWords.push_back(word.c_str());
    }
    std::vector<int32_t> ids;
    std::vector<double> scales;
    std::vector<int> flags;
    if (!parameterWords.empty()) {
        ParseParameterList(parameterWords.data(), static_cast<int>(parameterWords.size()), 1, &ids, &scales, &flags);
    }
    // A section may give start models alone; without rows, columns, names or mass lines there is
    // no table to build and no maps are added.
    if (cuttings.empty() || rowQualities.empty() || ids.empty() || lines.masses.empty()) {
        return true;
    }
    // Tested before the cells are read, because the loops below run over the product of the three
    // sizes.
    if (TooManyCells(lines.masses.size(), rowQualities.size(), ids.size())) {
        return false;
    }
    GradeTableDefinition definition;
    const size_t columnCount = ids.size();
    // Unknown columns and rows leave the definition here, but the loops below still walk them so
    // that the word positions stay right.
    for (size_t c = 0; c < columnCount; ++c) {
        if (ids[c] != 0) {
            definition.columns.push_back({ids[c], flags[c], scales[c]});
        }
    }
    for (int quality : rowQualities) {
        if (quality != 0) {
            definition.rowQualities.push_back(quality);
        }
    }
    for (const Words& mass : lines.masses) {
        GradeTableDefinition::Range range{Number(mass, 1, 0.0), Number(mass, 2, 0.0), {}};
        for (size_t r = 0; r < rowQualities.size(); ++r) {
            if (rowQualities[r] == 0) {
                continue;
            }
            for (size_t c = 0; c < columnCount; ++c) {
                if (ids[c] == 0) {
                    continue;
                }
                // Two words per cell, row by row, after the keyword and the two masses. With 3
                // columns, row 1 and column 2 start at 3 + 2 x (1 x 3 + 2) = 13 and the high bound
                // is word 14.
                const size_t at = 3 + 2 * (r * columnCount + c);
                double low = 0.0;
                double high = 0.0;
                if (scales[c] > 0) {
                    low = Number(mass, at, 0.0);
                    // A real cell without a high bound is 1 wide in file units, so a lone 5.2
                    // gives 5.2 to 6.2; a label cell without one gets 0.
                    high = at + 1 < mass.size() ? Number(mass, at + 1, 0.0) : low + 1.0;
                } else {
                    low = at < mass.size() ? LabelOrInteger(appraiser, ids[c], mass[at]) : 0.0;
                    high = at + 1 < mass.size() ? LabelOrInteger(appraiser, ids[c], mass[at + 1]) : 0.0;
                }
                // Pairs go in row by row in the order of the kept rows and columns, which is how
                // the definition's other two lists number them.
                range.raw.emplace_back(low, high);
            }
        }
        definition.ranges.push_back(std::move(range));
    }

    // Tables, absolute or relative to a base model.
    if (!lines.base.empty()) {
        const ModelLine line = ParseModelLine(appraiser, lines.base);
        // Stays -1 without a file; the sign later chooses between a plain table and one relative
        // to the stored model.
        int start = -1;
        DIAMOND_PRICE* fileModel = nullptr;
        if (line.hasFile) {
            start = StartDiamondOf(file, appraiser, line, "DiamondBase", first, lines.base, errors);
            if (start < 0) {
                return false;
            }
            appraiser.findStartDiamond(line.file.c_str(), &fileModel);
        }
        for (const std::string& cutting : cuttings) {
            // May be null when the cutting is unknown or the values do not fit; the table is built
            // all the same.
            std::unique_ptr<DIAMOND_PRICE> base(MakeStartModel(appraiser, fileModel, cutting, line));
            if (start < 0) {
                appraiser.buildTable(definition, base.get(), cutting.c_str());
            } else {
                appraiser.buildRelativeTable(definition, start, base.get(), cutting.c_str());
            }
        }
    } else {
        for (const std::string& cutting : cuttings) {
            appraiser.buildTable(definition, nullptr, cutting.c_str());
        }
    }

    // Parameter maps, by triples.
    if (lines.optimize.size() > 3) {
        // Word 0 is the keyword and an incomplete last triple is dropped: of 6 words, 1 to 3 form
        // a triple and 4 and 5 are ignored.
        for (size_t i = 1; i + 2 < lines.optimize.size(); i += 3) {
            const int from = ParameterIdOf(lines.optimize[i].c_str());
            const int primary = ParameterIdOf(lines.optimize[i + 1].c_str());
            const int secondary = ParameterIdOf(lines.optimize[i + 2].c_str());
            for (const std::string& cutting : cuttings) {
                appraiser.addMaps(cutting.c_str(), from, primary, secondary);
            }
        }
    }
    return true;
}

bool ReadCutSection(ParsFile& file, ParameterAppraiser& appraiser, ErrorCollector& errors)
{
    CutLines lines;
    while (file.next()) {
        const Words& w = file.words();
        if (file.is("[end]")) {
            return BuildCutSection(file, appraiser, lines, errors);
        }
        if (file.is("Name:")) {
            lines.names = w;
        } else if (file.is("Quality:")) {
            lines.qualities = w;
        } else if (file.is("Parameters:")) {
            lines.parameters = w;
        } else if (file.is("Optimize:")) {
            lines.optimize = w;
        } else if (file.is("Mass:") || file.is("Weight:")) {
            lines.masses.push_back(w);
        } else if (file.is("DiamondStart:")) {
            lines.start = w;
        } else if (file.is("DiamondBase:")) {
            lines.base = w;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The grid appraiser's "[cut]"

constexpr int kMostGridWords = 20;
constexpr size_t kGridWordLength = 180;
constexpr int kValueTextCapacity = 1 << 16;

// A key/value block of the section, freed with it.
struct DataBlock {
    explicit DataBlock(HashTable* t) : table(t) {}
    // The source gives up its table so that a single block frees it; the vector of blocks relies
    // on this when it grows.
    DataBlock(DataBlock&& other) noexcept : name(std::move(other.name)), table(other.table) { other.table = nullptr; }
    DataBlock(const DataBlock&) = delete;
    ~DataBlock() { FreeDeviceDataTable(table); }
    // The words of a key's value; false when the key is absent.
    bool words(const char* key, Words& out) const
    {
        std::vector<char> text(kValueTextCapacity, 0);
        // The "%t" format takes the capacity and then the buffer; a negative answer means the key
        // is absent and leaves out untouched.
        if (ScanTableValue(table, key, "%t", kValueTextCapacity, text.data()) < 0) {
            return false;
        }
        int count = 0;
        char** words = nullptr;
        SplitCommandLine(text.data(), count, words);
        out.clear();
        for (int i = 0; i < count; ++i) {
            out.emplace_back(words[i]);
        }
        delete[] words;
        return true;
    }
    bool has(const char* key) const
    {
        Words w;
        return words(key, w) && !w.empty();
    }
    std::string name;
    HashTable* table;
};

struct GridCutLines {
    Words names, qualities, parameters;
    std::vector<Words> masses;
    std::vector<DataBlock> blocks;
};

// At most kMostGridWords words of the key, each cut to kGridWordLength.
Words GridWords(const DataBlock& block, const char* key)
{
    Words w;
    block.words(key, w);
    if (w.size() > kMostGridWords) {
        w.resize(kMostGridWords);
    }
    for (std::string& word : w) {
        if (word.size() > kGridWordLength) {
            word.resize(kGridWordLength);
        }
    }
    return w;
}

// The interval part: qualities by name, parameters with their scales, per
// mass line a {low, high} pair per quality and parameter.
bool BuildGridIntervals(GridAppraiser& appraiser, const GridCutLines& lines)
{
    std::vector<const char*> words;
    for (const std::string& w : lines.parameters) {
        words.push_back(w.c_str());
    }
    std::vector<int32_t> ids;
    std::vector<double> scales;
    if (!words.empty()) {
        ParseParameterList(words.data(), static_cast<int>(words.size()), 1, &ids, &scales, nullptr);
    }
    std::vector<int> qualities;
    // Unlike the other cut reader, a quality name that is not known fails the section instead of
    // keeping an empty place.
    for (size_t k = 1; k < lines.qualities.size(); ++k) {
        int found = 0;
        for (int q = 1; q < appraiser.qualityCount(); ++q) {
            const char* name = nullptr;
            if (appraiser.text(name, KIND_QUALITY_NAME, 0.0, q) && EqualsNoCase(name, lines.qualities[k].c_str())) {
                found = q;
                break;
            }
        }
        if (found == 0) {
            return false;
        }
        qualities.push_back(found);
    }
    const size_t P = ids.size();
    std::vector<std::pair<double, double>> massRanges;
    std::vector<GridInterval> intervals;
    for (size_t m = 0; m < lines.masses.size(); ++m) {
        const Words& w = lines.masses[m];
        // The section reader keeps mass lines of more than 3 words, so the subtraction cannot
        // wrap.
        const size_t values = w.size() - 3;
        // The count has to match exactly: 2 parameters and 3 qualities need 12 values, that is 15
        // words in the line.
        if (values % 2 != 0 || values != 2 * P * qualities.size()) {
            return false;
        }
        massRanges.emplace_back(Number(w, 1, 0.0), Number(w, 2, 0.0));
        for (size_t q = 0; q < qualities.size(); ++q) {
            for (size_t p = 0; p < P; ++p) {
                const size_t at = 3 + 2 * (q * P + p);
                if (!(scales[p] > 0)) {
                    // Label values come with the string values of the
                    // appraiser, which this file does not give.
                    return false;
                }
                // Widened before the division so that a value on the bound falls inside. 54 to 56
                // with scale 2 gives 26.9999995 to 28.0000005, and equal bounds still leave a
                // narrow interval instead of failing below.
                const double low = (Number(w, at, 0.0) - 1e-6) / scales[p];
                const double high = (Number(w, at + 1, 0.0) + 1e-6) / scales[p];
                if (high <= low) {
                    return false;
                }
                // Parameter and mass line are stored by index into the lists of the record, the
                // quality by its number.
                intervals.push_back({static_cast<int>(p), static_cast<int>(m), qualities[q], low, high});
            }
        }
    }
    if (massRanges.empty()) {
        return true;
    }
    for (size_t k = 1; k < lines.names.size(); ++k) {
        GridCutRecord& record = appraiser.record(lines.names[k]);
        record.intervalParams.assign(ids.begin(), ids.end());
        record.massRanges = massRanges;
        record.intervals.insert(record.intervals.end(), intervals.begin(), intervals.end());
    }
    return true;
}

// "Steps:" or "Ranges:" of the block, else of the main block: per
// parameter the value divided by its scale, 0 when missing.
std::vector<double> PerParameter(const DataBlock& block, const DataBlock& main, const char* key,
                                 const std::vector<double>& scales)
{
    Words w = GridWords(block, key);
    // The fallback works on the whole line. A block that gives one step for three parameters gets
    // 0 for the other two, not the main block's values.
    if (w.empty()) {
        w = GridWords(main, key);
    }
    std::vector<double> out(scales.size(), 0.0);
    for (size_t i = 0; i < scales.size() && i < w.size(); ++i) {
        out[i] = Number(w, i, 0.0) / scales[i];
    }
    return out;
}

void PrintGridSummary(const GridCutRecord& record, const GridDiameterRange& range, const GridQualityGrid& grid,
                      const char* qualityName, const std::vector<double>& scales)
{
    PRINT_FUNCTION print = GetPrintFunction();
    print("Cut %s, Diameters %.5f %.5f.\n", record.name.c_str(), range.low, range.high);
    print("Parameters: ");
    for (int id : record.gridParams) {
        char name[80] = "";
        LookupCuttingParameter(name, sizeof name, id);
        print(" %s", name);
    }
    print("\n\t%s:  ", qualityName);
    for (size_t j = 0; j < record.gridParams.size(); ++j) {
        double lo = 0;
        double hi = 0;
        // The first point seeds both ends, so 0 is not drawn into the range.
        for (size_t p = 0; p < grid.points.size(); ++p) {
            lo = p == 0 ? grid.points[p][j] : std::min(lo, grid.points[p][j]);
            hi = p == 0 ? grid.points[p][j] : std::max(hi, grid.points[p][j]);
        }
        const double scale = j < scales.size() ? scales[j] : 1.0;
        // One step is added on both sides, the scale turns the value back to file units, and floor
        // with 0.5 rounds to 3 decimals: 2.34567 becomes 2.346.
        print("  %.5f %.5f", std::floor((lo - record.steps[j]) * scale * 1000 + 0.5) / 1000,
              std::floor((hi + record.steps[j]) * scale * 1000 + 0.5) / 1000);
    }
    print("\n");
}

// One lattice block: its source points added to the main block's cutting.
void ReadLatticeBlock(ParsFile& file, GridAppraiser& appraiser, const DataBlock& block, const DataBlock& main,
                      const std::string& cutting, bool defaultLineInfo, bool info)
{
    int lineInfo = defaultLineInfo ? 1 : 0;
    ScanTableValue(block.table, "LineInfo:", "%d", &lineInfo);
    // Without a "Diameter:" key the block covers 0 to 1000.
    double low = 0.0;
    double high = 1000.0;
    ScanTableValue(block.table, "Diameter:", "%f %f", &low, &high);
    const Words parameterWords = GridWords(block, "Parameters:");
    std::vector<const char*> words;
    for (const std::string& w : parameterWords) {
        words.push_back(w.c_str());
    }
    std::vector<int32_t> ids;
    std::vector<double> scales;
    if (!words.empty()) {
        // Starts at word 0, since a table value comes without its keyword.
        ParseParameterList(words.data(), static_cast<int>(words.size()), 0, &ids, &scales, nullptr);
    }
    Words source;
    block.words("Source:", source);
    std::unique_ptr<FileReader> points(source.empty() ? nullptr : file.reader().openRelative(source[0].c_str()));
    // A block without parameters or with a source that cannot be opened is passed over and the
    // section goes on.
    if (ids.empty() || !points) {
        return;
    }
    const std::vector<double> steps = PerParameter(block, main, "Steps:", scales);
    const std::vector<double> ranges = PerParameter(block, main, "Ranges:", scales);
    // The points by quality; known parameters only.
    std::map<int, GridQualityGrid> byQuality;
    ParsFile lines(*points, source[0].c_str());
    // Counts skipped lines too, so the number kept for line information is the count of lines read
    // from the source.
    for (int number = 1; lines.next(); ++number) {
        const Words& w = lines.words();
        // One value per parameter column and the quality name last: 3 parameters need 4 words.
        // Other lines, and those with an unknown quality, are skipped without a message.
        if (w.size() != ids.size() + 1) {
            continue;
        }
        int quality = 0;
        for (int q = 1; q < appraiser.qualityCount() && quality == 0; ++q) {
            const char* name = nullptr;
            if (appraiser.text(name, KIND_QUALITY_NAME, 0.0, q) && EqualsNoCase(name, w.back().c_str())) {
                quality = q;
            }
        }
        if (quality == 0) {
            continue;
        }
        std::vector<double> point;
        for (size_t j = 0; j < ids.size(); ++j) {
            // Columns without an id are read past, so a point has one coordinate per known
            // parameter.
            if (ids[j] != 0) {
                point.push_back(Number(w, j, 0.0) / scales[j]);
            }
        }
        GridQualityGrid& grid = byQuality[quality];
        grid.quality = quality;
        grid.points.push_back(std::move(point));
        if (lineInfo) {
            grid.lines.push_back(source[0] + "(" + std::to_string(number) + ") : " + lines.line());
        }
    }
    GridCutRecord& record = appraiser.record(cutting);
    std::vector<int> known;
    std::vector<double> knownSteps, knownRanges, knownScales;
    for (size_t j = 0; j < ids.size(); ++j) {
        if (ids[j] != 0) {
            known.push_back(ids[j]);
            knownSteps.push_back(steps[j]);
            knownRanges.push_back(ranges[j]);
            knownScales.push_back(scales[j]);
        }
    }
    // The first block of a cutting sets its lattice parameters, steps and ranges; a later one with
    // as many known parameters leaves them as they are.
    if (record.gridParams.size() != known.size()) {
        record.gridParams = known;
        record.steps = knownSteps;
        record.ranges = knownRanges;
        record.offsets.assign(known.size(), 0.0);
    }
    GridDiameterRange* range = nullptr;
    // Blocks with the same diameters, compared within 1e-6 because they come from text, add their
    // points to one range.
    for (GridDiameterRange& d : record.diameterRanges) {
        if (std::fabs(d.low - low) <= 1e-6 && std::fabs(d.high - high) <= 1e-6) {
            range = &d;
            break;
        }
    }
    if (!range) {
        record.diameterRanges.emplace_back();
        // Taken after the vector has grown, as growing may move its elements; nothing below adds a
        // range.
        range = &record.diameterRanges.back();
        range->low = low;
        range->high = high;
    }
    for (auto& [quality, points] : byQuality) {
        GridQualityGrid* grid = nullptr;
        for (GridQualityGrid& g : range->qualityGrids) {
            if (g.quality == quality) {
                grid = &g;
            }
        }
        if (!grid) {
            range->qualityGrids.push_back(GridQualityGrid{quality, {}, {}});
            grid = &range->qualityGrids.back();
        }
        // Added behind the points of earlier blocks, so the summary printed next covers the merged
        // grid, not this source alone.
        grid->points.insert(grid->points.end(), points.points.begin(), points.points.end());
        grid->lines.insert(grid->lines.end(), points.lines.begin(), points.lines.end());
        if (info) {
            const char* name = "";
            appraiser.text(name, KIND_QUALITY_NAME, 0.0, quality);
            PrintGridSummary(record, *range, *grid, name, knownScales);
        }
    }
}

bool ReadGridCutSection(ParsFile& file, GridAppraiser& appraiser, bool info)
{
    GridCutLines lines;
    bool ended = false;
    while (!ended && file.next()) {
        const Words& w = file.words();
        if (file.is("[end]")) {
            ended = true;
        } else if (file.is("Name:")) {
            // The keyword is taken from the first line alone: "Name: A" and "Name: B C" together
            // give Name:, A, B, C.
            lines.names.insert(lines.names.end(), w.begin() + (lines.names.empty() ? 0 : 1), w.end());
        } else if (file.is("Quality:")) {
            lines.qualities.insert(lines.qualities.end(), w.begin() + (lines.qualities.empty() ? 0 : 1), w.end());
        } else if (file.is("Parameters:")) {
            lines.parameters = w;
        } else if ((file.is("Mass:") || file.is("Weight:")) && w.size() > 3) {
            lines.masses.push_back(w);
        } else if (file.is("Table:")) {
            HashTable* table = nullptr;
            const bool read = file.reader().readDataBlock(table) == 1;
            // Takes the table before the result is looked at, so it is freed also when the read
            // failed; such a block is left out.
            DataBlock block(table);
            block.name = Word(w, 1);
            if (read) {
                lines.blocks.push_back(std::move(block));
            }
        }
    }
    // Intervals come before the lattices, and a section that fails here adds no lattice.
    if (!ended || !BuildGridIntervals(appraiser, lines)) {
        return false;
    }
    if (lines.blocks.empty()) {
        return true;
    }
    const DataBlock* main = nullptr;
    // The first block named Main holds the defaults and the cutting's name; it may stand anywhere
    // among the blocks, as they are used after the section was read.
    for (const DataBlock& block : lines.blocks) {
        if (!main && EqualsNoCase(block.name.c_str(), "Main")) {
            main = &block;
        }
    }
    // Tables without a main block fail the section, whereas a main block without a name just
    // leaves the lattices out.
    if (!main) {
        return false;
    }
    Words name;
    if (!main->words("Name:", name) || name.empty()) {
        return true;
    }
    int lineInfo = 0;
    ScanTableValue(main->table, "LineInfo:", "%d", &lineInfo);
    ScanTableValue(main->table, "ErrorCount:", "%d", &appraiser.errorLimit);
    for (const DataBlock& block : lines.blocks) {
        if (&block != main) {
            ReadLatticeBlock(file, appraiser, block, *main, name[0], lineInfo != 0, info);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// "[overall]", "[symmetry]" and "[fixedcut]"

// The parameter columns of a line from word 1: ids and scales.
void Columns(const Words& line, std::vector<int32_t>& ids, std::vector<double>& scales)
{
    // ids and scales stay parallel and hold 0 as the id of an unknown word, so positions match the
    // columns of the value lines.
    ids.clear();
    scales.clear();
    std::vector<const char*> words;
    for (const std::string& w : line) {
        words.push_back(w.c_str());
    }
    if (words.size() > 1) {
        ParseParameterList(words.data(), static_cast<int>(words.size()), 1, &ids, &scales, nullptr);
    }
}

bool AnyKnown(const std::vector<int32_t>& ids)
{
    return std::any_of(ids.begin(), ids.end(), [](int32_t id) { return id != 0; });
}

bool ReadOverallSection(ParsFile& file, ParameterAppraiser& appraiser)
{
    Words cut, quality, parameters, values;
    if (!CollectSection(file, {{"Cut:", &cut}, {"Quality:", &quality}, {"Parameters:", &parameters}, {"Values:", &values}},
                        {})) {
        return false;
    }
    std::vector<int32_t> ids;
    std::vector<double> scales;
    Columns(parameters, ids, scales);
    if (cut.size() < 2 || quality.empty() || !AnyKnown(ids)) {
        return true;
    }
    OverallRule rule;
    // Words 1 to 3 name qualities and word 4 is the count; a name that is not known becomes 0.
    rule.target = QualityNamed(appraiser, Word(quality, 1));
    rule.limit2 = QualityNamed(appraiser, Word(quality, 2));
    rule.limit3 = QualityNamed(appraiser, Word(quality, 3));
    rule.maxCount = Integer(quality, 4);
    for (size_t j = 0; j < ids.size(); ++j) {
        if (ids[j] == 0) {
            continue;
        }
        rule.params.push_back(ids[j]);
        // Column j has its low value at word 2j + 1 and its high one at 2j + 2, so column 1 uses
        // words 3 and 4. A label column or a short line gets 0 and 0, which keeps tolerances
        // parallel to params.
        const size_t high = 2 * j + 2;
        if (high < values.size() && scales[j] > 0) {
            rule.tolerances.emplace_back(Number(values, 2 * j + 1, 0.0) / scales[j],
                                         Number(values, high, 0.0) / scales[j]);
        } else {
            rule.tolerances.emplace_back(0.0, 0.0);
        }
    }
    for (size_t k = 1; k < cut.size(); ++k) {
        rule.cutting = cut[k];
        appraiser.addOverallRule(rule);
    }
    return true;
}

// The table of "[symmetry]": one upper bound per cell.
bool ReadSymmetrySection(ParsFile& file, ParameterAppraiser& owner, int version)
{
    // A version 5 appraiser takes the table itself; for the others it goes to the symmetry
    // appraiser obtained from the owner. Quality names are looked up in whichever was chosen, so
    // its qualities have to exist by then.
    ParameterAppraiser& appraiser = version == 5 ? owner : *owner.symmetryAppraiser(true);
    Words names, quality, parameters;
    std::vector<Words> masses;
    if (!CollectSection(file, {{"Name:", &names}, {"Quality:", &quality}, {"Parameters:", &parameters}},
                        {{"Mass:", &masses}, {"Weight:", &masses}})) {
        return false;
    }
    std::vector<int> rows;
    if (!quality.empty()) {
        for (size_t k = 1; k < quality.size(); ++k) {
            rows.push_back(QualityNamed(appraiser, quality[k], 0));
        }
    } else {
        for (int q = 1; q < appraiser.qualityCount(); ++q) {
            rows.push_back(q);
        }
    }
    std::vector<int32_t> ids;
    std::vector<double> scales;
    Columns(parameters, ids, scales);
    // Checked on the rows and columns that are known: at least one of each is needed, or the
    // section is passed over.
    const bool anyRow = std::any_of(rows.begin(), rows.end(), [](int q) { return q != 0; });
    if (names.size() < 2 || masses.empty() || !anyRow || !AnyKnown(ids)) {
        return true;
    }
    if (TooManyCells(masses.size(), rows.size(), ids.size())) {
        return false;
    }
    std::vector<int> columnIds, rowQualities;
    for (int32_t id : ids) {
        if (id != 0) {
            columnIds.push_back(id);
        }
    }
    for (int q : rows) {
        if (q != 0) {
            rowQualities.push_back(q);
        }
    }
    std::vector<MASS_RANGE> ranges;
    std::vector<double> bounds;
    for (const Words& mass : masses) {
        const double low = Number(mass, 1, 0.0);
        // A mass line that ends after the low mass is open upwards by 100000. Both ends are
        // widened, so 1 to 2 becomes 0.999999 to 2.000001.
        const double high = mass.size() > 2 ? Number(mass, 2, 0.0) : low + 100000.0;
        ranges.push_back(MASS_RANGE{low - 1e-6, high + 1e-6});
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r] == 0) {
                continue;
            }
            for (size_t c = 0; c < ids.size(); ++c) {
                if (ids[c] == 0) {
                    continue;
                }
                // One word per cell here, not a pair: with 2 columns, row 1 and column 1 is word 3
                // + 1 x 2 + 1 = 6.
                const double v = Number(mass, 3 + r * ids.size() + c, 0.0);
                const bool label = !(scales[c] > 0);
                // The low bound is just below 0, so a value of exactly 0 is within. Label columns
                // get 0 for both bounds.
                bounds.push_back(label ? 0.0 : -1e-6 / scales[c]);
                bounds.push_back(label ? 0.0 : (v + 1e-6) / scales[c]);
            }
        }
    }
    // One table serves every name of the section. The check on names above guarantees at least one
    // registration for the new object; the flag is true for the first name alone.
    auto* table = new QUALITY_BOUNDS_TABLE;
    SetBoundsTable(*table, static_cast<int>(columnIds.size()), columnIds.data(), static_cast<int>(ranges.size()),
                   ranges.data(), static_cast<int>(rowQualities.size()), rowQualities.data(), bounds.data(), nullptr);
    for (size_t k = 1; k < names.size(); ++k) {
        appraiser.registerTable(table, names[k].c_str(), k == 1);
    }
    return true;
}

// The kept lines of "[fixedcut]".
struct FixedCutLines {
    Words names, parameters, quality;
    std::vector<Words> values;  // Value:, Start:, Optimization*: in file order
    std::vector<Words> stored;  // TSM:, TSMFiles:
};

// One value per column from word 2: reals by their scale, labels by the
// middle of the label in the grid of the cutting (or "*").
std::vector<double> ColumnValues(ParameterAppraiser& appraiser, const Words& line, const std::vector<int32_t>& ids,
                                 const std::vector<double>& scales, const std::string& cutting)
{
    // Unknown columns are kept in place, because the result is passed on together with ids as
    // parallel arrays. Values beyond the end of the line stay 0.
    std::vector<double> values(ids.size(), 0.0);
    for (size_t c = 0; c < ids.size(); ++c) {
        const size_t at = 2 + c;
        if (at >= line.size()) {
            continue;
        }
        if (scales[c] > 0) {
            values[c] = Number(line, at, 0.0) / scales[c];
            continue;
        }
        ValueGrid::Triple triple{};
        // The word gives a label number, the grid turns it into a value; without a match the
        // column stays 0.
        const int label = static_cast<int>(LabelOrInteger(appraiser, ids[c], line[at]));
        if (appraiser.gridLabelValues(triple, ids[c], cutting.c_str(), label)) {
            values[c] = triple.middle;
        }
    }
    return values;
}

// The fixed-cut list of a set word; null (the line ignored) for others.
FixedCutList* ListOfSetWord(ParameterAppraiser& appraiser, const std::string& word)
{
    if (EqualsNoCase(word.c_str(), "Vorn")) {
        return appraiser.fixedCutList(0);
    }
    // The obsolete words are still accepted: they print a note and then give the same list as the
    // words that replace them.
    if (EqualsNoCase(word.c_str(), "Set1")) {
        message_printf("Set1 is obsolette identifier for TSM or STMFiles section. Use Corvane1 instead\n");
    }
    if (EqualsNoCase(word.c_str(), "Set1") || EqualsNoCase(word.c_str(), "Corvane1")) {
        return appraiser.fixedCutList(1);
    }
    if (EqualsNoCase(word.c_str(), "Set2")) {
        message_printf("Set2 is obsolette identifier for TSM or STMFiles section. Use Corvane2 instead\n");
    }
    if (EqualsNoCase(word.c_str(), "Set2") || EqualsNoCase(word.c_str(), "Corvane2")) {
        return appraiser.fixedCutList(2);
    }
    return nullptr;
}

// The models a "TSMFiles:" file holds: every record of a "tsmx" image,
// else the file's first model.
std::vector<std::unique_ptr<DIAMOND_PRICE>> ModelsOfFile(ParsFile& file, const std::string& name)
{
    // An empty result stands for a file that cannot be read as well as one without a model; the
    // callers treat both as an error.
    std::vector<std::unique_ptr<DIAMOND_PRICE>> models;
    const auto image = file.reader().relativeFileImage(name.c_str());
    if (!image) {
        return models;
    }
    // The ending after the last dot decides, in any case of letters; a name without a dot counts
    // as a single model file.
    const size_t dot = name.find_last_of('.');
    const bool many = dot != std::string::npos && EqualsNoCase(name.c_str() + dot + 1, "tsmx");
    if (!many) {
        if (DIAMOND_PRICE* model = LoadCutFromRecordBuffer(image->data(), static_cast<int64_t>(image->size()))) {
            models.emplace_back(model);
        }
        return models;
    }
    RECORD_BUFFER_ARRAY records;
    ReadTitleRecords(&records, image->data(), static_cast<int64_t>(image->size()));
    for (int i = 0; i < records.count(); ++i) {
        if (DIAMOND_PRICE* model = ModelOfRecord(records.record(i))) {
            models.emplace_back(model);
        }
    }
    return models;
}

// The model of a "TSM:" line for the cutting; null when there is none or
// it ends invalid.
std::unique_ptr<DIAMOND_PRICE> StoredModelOf(ParsFile& file, ParameterAppraiser& appraiser, const Words& line,
                                             const std::string& cutting)
{
    // Entries start at word 3, behind keyword, quality and set word. Raw parsing keeps the number
    // of a label parameter as written, and it is set below without a scale or a grid lookup.
    const ModelLine entries = ParseModelLine(appraiser, line, 3, true);
    std::unique_ptr<DIAMOND_PRICE> model;
    if (entries.hasFile) {
        auto models = ModelsOfFile(file, entries.file);
        if (!models.empty()) {
            model = std::move(models[0]);
        }
    } else {
        model.reset(FindCuttingModelByName(cutting.c_str()));
    }
    if (!model) {
        return nullptr;
    }
    for (const ModelLine::Value& v : entries.values) {
        if (v.id != 0) {
            const double value = v.scale > 0 ? v.value / v.scale : v.value;
            model->setValue(v.id, &value);
        }
    }
    if (!model->isCorrect()) {
        return nullptr;
    }
    model->recalculate();
    return model;
}

bool AddStoredModels(ParsFile& file, ParameterAppraiser& appraiser, const FixedCutLines& lines,
                     const std::vector<std::string>& cuttings, ErrorCollector& errors)
{
    for (const Words& line : lines.stored) {
        if (line.size() < 4) {
            continue;
        }
        const int quality = QualityNamed(appraiser, line[1]);
        // The set word is looked at only for a known quality; lines with an unknown quality or set
        // are ignored.
        FixedCutList* list = quality ? ListOfSetWord(appraiser, line[2]) : nullptr;
        if (!list) {
            continue;
        }
        const bool files = EqualsNoCase(line[0].c_str(), "TSMFiles:");
        for (const std::string& cutting : cuttings) {
            if (!files) {
                std::unique_ptr<DIAMOND_PRICE> model = StoredModelOf(file, appraiser, line, cutting);
                // Here an unknown cutting or an invalid model fails the whole section, whereas
                // start models are just left out.
                if (!model) {
                    errors.critical.push_back("Error in [fixedcut]:TSM string for <" + cutting +
                                              "> cutting. Wrong file or parameter list.\n");
                    errors.critical.push_back(SourceString(line));
                    return false;
                }
                list->addStoredDiamond(model.get(), cutting.c_str(), quality);
                continue;
            }
            for (size_t f = 3; f < line.size(); ++f) {
                const auto models = ModelsOfFile(file, line[f]);
                if (models.empty()) {
                    errors.critical.push_back("Error in [fixedcut]:TSMFiles string for <" + cutting +
                                              "> cutting. Wrong file <" + line[f] + ">.\n");
                    errors.critical.push_back(SourceString(line));
                    return false;
                }
                for (const auto& model : models) {
                    list->addStoredDiamond(model.get(), cutting.c_str(), quality);
                }
            }
        }
    }
    return true;
}

// "Start:" models of each cutting with the values, registered as the
// cutting's replacement for the appraiser under the name ("[cutname]":
// the cutting's own), given the cut-quality selection when it is >= 0.
void RegisterStartModels(GradingObject& appraiser, const std::vector<int32_t>& ids, const std::vector<double>& values,
                         const std::vector<std::string>& cuttings, const std::string& name, int selection)
{
    for (const std::string& cutting : cuttings) {
        std::unique_ptr<DIAMOND_PRICE> model(FindCuttingModelByName(cutting.c_str()));
        if (!model) {
            continue;
        }
        // Ids of 0 are passed over; a value the cut refuses makes no start model.
        const int n = static_cast<int>(std::min(ids.size(), values.size()));
        if (!model->setValues(ids.data(), values.data(), n) || !model->isCorrect()) {
            continue;
        }
        model->recalculate();
        // Set after the recalculation and before the model is registered, so the replacement
        // carries the selection.
        if (selection >= 0) {
            appraiser.assign(selection, KIND_CUT_SELECTION, model.get());
        }
        // The special word makes one line serve several cuttings, each replaced under its own
        // name; with another name all of them are registered under that name.
        const std::string& as = EqualsNoCase(name.c_str(), "[cutname]") ? cutting : name;
        AddCuttingReplacement(&appraiser, model.get(), as.c_str(), as.c_str());
    }
}

// The version-4 "[fixedcut]": presets and start models only; label
// columns take 0.0.
bool ReadGridFixedCutSection(ParsFile& file, GridAppraiser& appraiser)
{
    Words names, parameters;
    std::vector<Words> values, quality;
    if (!CollectSection(file, {{"Name:", &names}, {"Parameters:", &parameters}},
                        {{"Value:", &values}, {"Start:", &values}, {"OptimizationQuality:", &quality}})) {
        return false;
    }
    for (size_t i = 0; i < quality.size(); ++i) {
        GetPrintFunction()("OptimizationQuality is not supported.\n");
    }
    const std::vector<std::string> cuttings(names.size() > 1 ? names.begin() + 1 : names.end(), names.end());
    std::vector<int32_t> ids;
    std::vector<double> scales;
    Columns(parameters, ids, scales);
    if (cuttings.empty() || !AnyKnown(ids)) {
        return true;
    }
    for (const Words& line : values) {
        std::vector<double> v(ids.size(), 0.0);
        for (size_t c = 0; c < ids.size(); ++c) {
            // Needs a positive scale and a word at that place; otherwise the column stays 0.
            if (scales[c] > 0 && 2 + c < line.size()) {
                v[c] = Number(line, 2 + c, 0.0) / scales[c];
            }
        }
        if (EqualsNoCase(line[0].c_str(), "Value:")) {
            for (const std::string& cutting : cuttings) {
                ParameterPresets().add(ids.data(), v.data(), static_cast<int>(ids.size()), cutting.c_str(),
                                       Word(line, 1).c_str());
            }
        } else {
            // With -1 no cut-quality selection is assigned to the start models.
            RegisterStartModels(appraiser, ids, v, cuttings, Word(line, 1), -1);
        }
    }
    return true;
}

bool ReadFixedCutSection(ParsFile& file, ParameterAppraiser& appraiser, ErrorCollector& errors)
{
    FixedCutLines lines;
    if (!CollectSection(file,
                        {{"Name:", &lines.names}, {"Parameters:", &lines.parameters},
                         {"OptimizationQuality:", &lines.quality}},
                        {{"Value:", &lines.values},
                         {"Start:", &lines.values},
                         {"Optimization:", &lines.values},
                         {"OptimizationSet1:", &lines.values},
                         {"OptimizationSet2:", &lines.values},
                         {"TSM:", &lines.stored},
                         {"TSMFiles:", &lines.stored}})) {
        return false;
    }
    const std::vector<std::string> cuttings(lines.names.size() > 1 ? lines.names.begin() + 1 : lines.names.end(),
                                            lines.names.end());
    // The cut-quality selection of the start models: -1 for none.
    int selection = -1;
    // Fixed is 0, Auto is 1, and quality k is k + 1, so quality 1 gives 2 and does not clash with
    // the two words. An unknown word leaves -1.
    if (lines.quality.size() > 1) {
        const std::string& word = lines.quality[1];
        if (EqualsNoCase(word.c_str(), "Fixed")) {
            selection = 0;
        } else if (EqualsNoCase(word.c_str(), "Auto")) {
            selection = 1;
        } else if (const int k = QualityNamed(appraiser, word)) {
            selection = k + 1;
        }
    }
    std::vector<int32_t> ids;
    std::vector<double> scales;
    Columns(lines.parameters, ids, scales);
    // Value lines need a cutting and a known column; stored models do not need columns, so they
    // are handled after this block in any case.
    if (!cuttings.empty() && AnyKnown(ids)) {
        for (const Words& line : lines.values) {
            // Label columns are resolved with the grid of the first cutting, and the result serves
            // all of them.
            const std::vector<double> values = ColumnValues(appraiser, line, ids, scales, cuttings[0]);
            const std::string& name = Word(line, 1);
            if (EqualsNoCase(line[0].c_str(), "Value:")) {
                for (const std::string& cutting : cuttings) {
                    ParameterPresets().add(ids.data(), values.data(), static_cast<int>(ids.size()), cutting.c_str(),
                                           name.c_str());
                }
            } else if (EqualsNoCase(line[0].c_str(), "Start:")) {
                RegisterStartModels(appraiser, ids, values, cuttings, name, selection);
            } else {
                // CollectSection let through no other keys, so what is left here is
                // "OptimizationSet2:". The numbers match the lists that ListOfSetWord picks for
                // the stored models.
                const int set = EqualsNoCase(line[0].c_str(), "Optimization:") ? 0
                                : EqualsNoCase(line[0].c_str(), "OptimizationSet1:") ? 1
                                                                                       : 2;
                const int quality = QualityNamed(appraiser, name);
                if (quality == 0) {
                    continue;
                }
                for (const std::string& cutting : cuttings) {
                    appraiser.fixedCutList(set)->addParameters(ids.data(), values.data(), static_cast<int>(ids.size()),
                                                               cutting.c_str(), quality);
                }
            }
        }
    }
    return AddStoredModels(file, appraiser, lines, cuttings, errors);
}

// ---------------------------------------------------------------------------
// "[other]"

// The label groups of a "StringValue:" line from word first on, each
// {label, low, high[, "(" middle]}, widened and scaled by the unit.
std::vector<GridAppraiser::Label> StringValueGroups(const Words& w, size_t first, double unit)
{
    std::vector<GridAppraiser::Label> groups;
    const size_t most = w.size() > first ? (w.size() - first) / 3 : 0;
    size_t i = first;
    while (i + 3 <= w.size() && groups.size() < most) {
        GridAppraiser::Label g{w[i], Number(w, i + 1, 0.0), Number(w, i + 2, 0.0), 0.0};
        i += 3;
        // The optional middle is a fourth word that starts with a bracket, which is cut off before
        // parsing. Otherwise the centre of the unwidened bounds is taken.
        if (i < w.size() && !w[i].empty() && w[i][0] == '(') {
            ParseNumber(&g.middle, w[i].c_str() + 1);
            ++i;
        } else {
            g.middle = (g.low + g.high) / 2;
        }
        // With unit 0.01 the group "Thin 1 2" becomes 0.00999999 to 0.02000001 with middle 0.015.
        groups.push_back({g.text, (g.low - 1e-6) * unit, (g.high + 1e-6) * unit, g.middle * unit});
    }
    return groups;
}

void ReadStringValue(ParameterAppraiser& appraiser, const Words& w)
{
    if (w.size() < 2) {
        return;
    }
    const int id = ParameterIdOf(w[1].c_str());
    double unit = 1.0;
    size_t first = 2;
    const std::string token = Word(w, 2);
    // A unit is exactly one character in brackets. It shifts the groups to word 3; with any other
    // word there the groups start at word 2.
    if (token.size() == 3 && token[0] == '(' && token[2] == ')') {
        UnitFactor(static_cast<unsigned char>(token[1]), &unit);
        first = 3;
    }
    const std::vector<GridAppraiser::Label> groups = StringValueGroups(w, first, unit);
    std::vector<std::string> labels;
    for (const GridAppraiser::Label& g : groups) {
        labels.push_back(g.text);
    }
    // The labels are defined first, since the values are then given by label name. They go in
    // under "*", not under a cutting.
    appraiser.defineGrid(id, labels);
    for (const GridAppraiser::Label& g : groups) {
        appraiser.setGridValues(id, "*", g.text.c_str(), g.low, g.high, g.middle);
    }
}

// The version-4 "[other]": string values only; the modifier after the
// parameter word is required.
bool ReadGridOtherSection(ParsFile& file, GridAppraiser& appraiser)
{
    while (file.next()) {
        const Words& w = file.words();
        if (file.is("[end]")) {
            return true;
        }
        if (!file.is("StringValue:") || w.size() <= 3) {
            continue;
        }
        const std::string& modifier = w[2];
        double unit = 1.0;
        // Tested before the general form because "(s)" has that shape too but stands for unit 1. A
        // line with another word here is skipped.
        if (modifier == "*" || EqualsNoCase(modifier.c_str(), "(s)")) {
            unit = 1.0;
        } else if (modifier.size() == 3 && modifier[0] == '(' && modifier[2] == ')') {
            UnitFactor(static_cast<unsigned char>(modifier[1]), &unit);
        } else {
            continue;
        }
        appraiser.setStringValues(ParameterIdOf(w[1].c_str()), StringValueGroups(w, 3, unit));
    }
    return false;
}

bool ReadOtherSection(ParsFile& file, ParameterAppraiser& appraiser)
{
    while (file.next()) {
        const Words& w = file.words();
        if (file.is("[end]")) {
            return true;
        }
        if (file.is("DefaultParameter:")) {
            // Triples as in "Optimize:", entered under "*" instead of a cutting.
            for (size_t i = 1; i + 2 < w.size(); i += 3) {
                appraiser.addMaps("*", ParameterIdOf(w[i].c_str()), ParameterIdOf(w[i + 1].c_str()),
                                  ParameterIdOf(w[i + 2].c_str()));
            }
        } else if (file.is("DefaultCutting:")) {
            appraiser.setDefaultCutting(Word(w, 1).c_str());
        } else if (file.is("StringValue:")) {
            ReadStringValue(appraiser, w);
        } else if (file.is("UnknownQuality:")) {
            // Sets entry 0, the one for an unknown quality; name, value and colour start at words
            // 1, 2 and 3.
            appraiser.setQuality(0, Number(w, 2, 0.0), Word(w, 1).c_str(), ColourOf(w, 3, 0));
        } else if (file.is("AssociatedAppraiser:")) {
            appraiser.setAssociatedAppraiser(Word(w, 1).c_str());
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The file.

struct Options {
    bool update = false;
    bool info = false;
    bool active = false;
};

// The registries' release of an appraiser read here.
void ReleaseAppraiser(void* appraiser)
{
    // The pointer is the one given as last argument on registration. It went in as a GradingObject
    // pointer and must be cast back to that same type.
    delete static_cast<GradingObject*>(appraiser);
}

void RemoveAppraisersTitled(const std::string& title)
{
    // Removing may shift the list, so the scan starts over after each removal and ends with a
    // round that finds nothing.
    for (bool removed = true; removed;) {
        removed = false;
        for (int i = 0; i < ParameterAppraiserCount() && !removed; ++i) {
            GradingObject* appraiser = ParameterAppraiserAt(i);
            if (appraiser && EqualsNoCase(appraiser->title(), title.c_str())) {
                RemoveParameterAppraiser(appraiser);
                removed = true;
            }
        }
    }
}

// Stop means a section reader refused, Failed that the file ended before the appraiser's closing
// line.
enum class Outcome { Registered, Failed, Stop };

// One section line of the appraiser's version; false when its reader
// fails or the word names no section of the version.
bool ReadSection(ParsFile& file, int version, GradingObject& appraiser, ErrorCollector& errors, bool info,
                 bool& main)
{
    if (version == 4) {
        // The cast holds because ReadAppraisers creates a GridAppraiser for version 4 and a
        // ParameterAppraiser for the others.
        auto& grid = static_cast<GridAppraiser&>(appraiser);
        if (file.is("[quality]")) {
            return ReadQualitySection(file, grid);
        }
        if (file.is("[cut]")) {
            return ReadGridCutSection(file, grid, info);
        }
        // Just noted: the appraiser becomes the current one after it was read whole and
        // registered.
        if (file.is("MainAppraiser")) {
            main = true;
            return true;
        }
        if (file.is("[other]")) {
            return ReadGridOtherSection(file, grid);
        }
        // A word that names no section gives false too, which stops the reading of the file.
        return file.is("[fixedcut]") && ReadGridFixedCutSection(file, grid);
    }
    auto& parameters = static_cast<ParameterAppraiser&>(appraiser);
    if (file.is("[quality]")) {
        return ReadQualitySection(file, parameters);
    }
    if (file.is("[symmetry]")) {
        return ReadSymmetrySection(file, parameters, version);
    }
    // Version 5 knows just the two sections tested above; anything else fails.
    if (version == 5) {
        return false;
    }
    if (file.is("[cut]")) {
        return ReadCutSection(file, parameters, errors);
    }
    if (file.is("[other]")) {
        return ReadOtherSection(file, parameters);
    }
    if (file.is("MainAppraiser")) {
        main = true;
        return true;
    }
    if (file.is("[fixedcut]")) {
        return ReadFixedCutSection(file, parameters, errors);
    }
    return file.is("[overall]") && ReadOverallSection(file, parameters);
}

// The sections of one appraiser up to its "[end]".
Outcome ReadAppraiser(ParsFile& file, int version, std::unique_ptr<GradingObject> appraiser, bool info,
                      GradingObject** registered, const std::function<void()>& beforeRegistering)
{
    ErrorCollector errors;
    bool main = false;
    bool stop = false;
    bool ended = false;
    while (!stop && file.next()) {
        if (file.words().empty()) {
            continue;
        }
        if (file.is("[end]")) {
            ended = true;
            break;
        }
        stop = !ReadSection(file, version, *appraiser, errors, info, main);
    }
    if (ended) {
        // Runs before the new appraiser enters the registry, as a removal by title afterwards
        // would take it out as well.
        beforeRegistering();
        // From here the registry holds the object and deletes it through ReleaseAppraiser.
        GradingObject* kept = appraiser.release();
        if (version == 5) {
            // registered stays null on this path, so a symmetry appraiser is not a candidate for
            // the current one.
            AddSymmetryAppraiser(kept, &ReleaseAppraiser, kept);
            return Outcome::Registered;
        }
        if (version == 4) {
            // The lattice is built once all sections are in, since several may have added points.
            static_cast<GridAppraiser*>(kept)->buildLattice();
        }
        AddParameterAppraiser(kept, &ReleaseAppraiser, kept);
        if (main) {
            SetCurrentParameterAppraiser(kept);
            SetOptimizationAppraiserValue(kept);
        }
        *registered = kept;
        return Outcome::Registered;
    }
    // Reached without the closing line, so the appraiser is still held here and is deleted on
    // return.
    if (!errors.critical.empty()) {
        error_printf("Appraiser <%s> form file <%s> could not be load due to critical errors:\n", appraiser->title(),
                     file.argument());
        for (const std::string& message : errors.critical) {
            error_printf("    %s", message.c_str());
        }
    }
    return stop ? Outcome::Stop : Outcome::Failed;
}

// Reads every appraiser of the file; answers the last one registered that
// is still registered (an update may remove one read earlier).
GradingObject* ReadAppraisers(ParsFile& file, const Options& options, bool& found)
{
    // Not owned; entries are dropped when an update removes their appraiser.
    std::vector<GradingObject*> registeredHere;
    bool complain = false;
    while (file.next()) {
        if (!file.is("[Appraiser]")) {
            continue;
        }
        found = true;
        int version = 0;
        // The three header lines must follow directly and in this order. A version outside 3 to 5
        // ends the reading.
        if (!file.next() || !file.reader().integerOf(&version, "Version:")) {
            break;
        }
        if (version < 3 || version > 5) {
            break;
        }
        if (!file.next()) {
            break;
        }
        std::string title;
        int serial = 0;
        // The order of the tests moves the file on by a line between title and serial number.
        if (!file.reader().stringOf(title, "Title:") || !file.next() ||
            !file.reader().integerOf(&serial, "SerialNumber:")) {
            complain = true;
            break;
        }
        // With /update the appraisers of the title go once the new one is
        // read whole, just before it is registered.
        const auto replaceOld = [&]() {
            if (!options.update)
                return;
            // Has to come before the removal: titles are read here, and the removal may delete the
            // objects these pointers name.
            std::erase_if(registeredHere,
                          [&](GradingObject* a) { return EqualsNoCase(a->title(), title.c_str()); });
            RemoveAppraisersTitled(title);
        };
        std::unique_ptr<GradingObject> appraiser;
        if (version == 4) {
            appraiser = std::make_unique<GridAppraiser>(serial, title.c_str());
        } else {
            appraiser = std::make_unique<ParameterAppraiser>(serial, title.c_str());
        }
        GradingObject* registered = nullptr;
        const Outcome outcome =
            ReadAppraiser(file, version, std::move(appraiser), options.info, &registered, replaceOld);
        if (registered) {
            registeredHere.push_back(registered);
        }
        // Stopped by a section it could not read, or cut short before its "[end]".
        if (outcome != Outcome::Registered) {
            // Nothing after the failed appraiser is read, but those registered before it stay.
            complain = true;
            break;
        }
    }
    GradingObject* last = registeredHere.empty() ? nullptr : registeredHere.back();
    // Comes after the reading, so it overrides a "MainAppraiser" line. The optimisation uses the
    // associated appraiser when one is found by that name, otherwise the same one.
    if (options.active && last) {
        SetCurrentParameterAppraiser(last);
        const char* associated = nullptr;
        GradingObject* optimisation = nullptr;
        if (last->valueText(associated, KIND_ASSOCIATED, nullptr) && associated) {
            optimisation = FindParameterAppraiser(associated);
        }
        SetOptimizationAppraiserValue(optimisation ? optimisation : last);
    }
    if (complain) {
        GetPrintFunction()("Error in line %s\n", file.errorLine().c_str());
    }
    return last;
}

}  // namespace

int LoadParsAppraiserCommand(int argc, char** argv)
{
    if (argc < 2) {
        return 0;
    }
    std::unique_ptr<FileReader> reader = OpenCommandFile("loadParsAppraiser", argv[1]);
    if (!reader) {
        return 0;
    }
    Options options;
    for (int i = 2; i < argc; ++i) {
        if (EqualsNoCase(argv[i], "/update")) {
            options.update = true;
        } else if (EqualsNoCase(argv[i], "/info")) {
            options.info = true;
        } else if (EqualsNoCase(argv[i], "/active") || EqualsNoCase(argv[i], "/activelast")) {
            options.active = true;
        }
    }
    // Paired with the call at the end; the exceptions of a bad file are caught in between so that
    // it is still reached.
    BeginParameterTables();
    ParsFile file(*reader, argv[1]);
    bool found = false;
    try {
        ReadAppraisers(file, options, found);
        if (!found) {
            GetPrintFunction()("loadParsAppraiser: %s holds no [Appraiser] section\n", argv[1]);
        }
    } catch (const std::length_error& error) {
        // A line too long to read ends the file; what was registered stays.
        error_printf("%s\n", error.what());
    } catch (const BadNumber& error) {
        // The appraiser being read goes; those read whole before it stay.
        GetPrintFunction()("Error in line %s: %s\n", file.errorLine().c_str(), error.what());
    }
    EndParameterTables();
    // Sent even after a failed read, since some appraisers may already be registered.
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    return 0;
}

namespace {

CommandBinding gParsAppraiserFileBindings{"loadParsAppraiser", &LoadParsAppraiserCommand};

}  // namespace
