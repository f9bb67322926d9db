#include "appraise/ParsAppraiserFile.h"

#include "Device/Lines.h"
#include "Device/TextReader.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/QualityBoundsTable.h"
#include "Geometry/DIAMOND/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/ParameterAppraiser.h"
#include "appraise/ParameterNames.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Text.h"
#include "report/EngineServices.h"
#include "ui/Events.h"
#include "ui/NumberText.h"
#include "ui/Print.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

constexpr int kPathCapacity = 1024;
constexpr size_t kSourceTextLimit = 200;
// The text kind of an appraiser's associated appraiser name.
constexpr int kAssociatedAppraiserText = 19;

// The critical messages and warnings of the "[cut]" readers; only the
// critical ones are ever reported.
struct ErrorCollector {
    std::vector<std::string> critical;
    std::vector<std::string> warnings;
};

// The appraiser file: its reader, the words of the current line.
class ParsFile {
public:
    ParsFile(FileReader& reader, const char* argument) : reader_(reader), argument_(argument) {}

    // The next line split into words; false at the end of the file.
    bool next()
    {
        words_.clear();
        if (!reader_.readLine()) {
            return false;
        }
        std::vector<char> text(reader_.currentLine(), reader_.currentLine() + std::strlen(reader_.currentLine()) + 1);
        int count = 0;
        char** words = nullptr;
        SplitCommandLine(text.data(), count, words);
        for (int i = 0; i < count; ++i) {
            words_.emplace_back(words[i]);
        }
        delete[] words;
        return true;
    }

    const Words& words() const { return words_; }
    bool is(const char* word) const { return !words_.empty() && EqualsNoCase(words_[0].c_str(), word); }
    // The current line without its line end.
    std::string line() const
    {
        std::string text = reader_.currentLine();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        return text;
    }
    FileReader& reader() { return reader_; }
    const char* argument() const { return argument_; }

private:
    FileReader& reader_;
    const char* argument_;
    Words words_;
};

std::string Word(const Words& words, size_t i)
{
    return i < words.size() ? words[i] : std::string();
}

double Real(const Words& words, size_t i, double missing)
{
    double value = missing;
    if (i < words.size() && ParseNumber(&value, words[i].c_str()) == 0) {
        value = 0.0;
    }
    return value;
}

int Integer(const Words& words, size_t i)
{
    int value = 0;
    if (i < words.size()) {
        ParseInteger(&value, words[i].c_str());
    }
    return value;
}

// "Source string: " and the words joined by blanks, cut before the word
// that would make the text reach the limit.
std::string SourceString(const Words& words)
{
    std::string text;
    for (const std::string& word : words) {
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

// ---------------------------------------------------------------------------
// "[quality]"

bool ReadQualitySection(ParsFile& file, ParameterAppraiser& appraiser)
{
    std::vector<std::string> names{"--"};
    std::vector<double> values{0.0};
    std::vector<unsigned char> colours{static_cast<unsigned char>(QualityColour(0))};
    while (file.next()) {
        const Words& w = file.words();
        if (file.is("[end]")) {
            // Without any quality "--" is worth 0 + 10.0.
            values[0] = values.back() + 10.0;
            if (names.size() == 1) {
                values[0] = 10.0;
            }
            std::vector<const char*> pointers;
            for (const std::string& name : names) {
                pointers.push_back(name.c_str());
            }
            appraiser.setQualities(static_cast<int>(names.size()), values.data(), pointers.data(), colours.data());
            return true;
        }
        if (w.empty()) {
            continue;
        }
        names.push_back(w[0]);
        values.push_back(Real(w, 1, 0.0));
        colours.push_back(static_cast<unsigned char>(ColourOf(w, 2, static_cast<int>(names.size() - 1))));
    }
    return false;
}

// ---------------------------------------------------------------------------
// "[cut]"

// A "DiamondStart:" or "DiamondBase:" line: the model file and the
// parameter values.
struct ModelLine {
    struct Value {
        int id;
        double scale;
        double value;
    };
    bool hasFile = false;
    std::string file;
    std::vector<Value> values;
};

ModelLine ParseModelLine(ParameterAppraiser& appraiser, const Words& w)
{
    ModelLine line;
    for (size_t i = 1; i < w.size(); ++i) {
        if (!line.hasFile && EqualsNoCase(w[i].c_str(), "/file") && i + 1 < w.size()) {
            line.hasFile = true;
            line.file = w[i + 1];
            ++i;
            continue;
        }
        if (!EqualsNoCase(w[i].c_str(), "/par") || i + 2 >= w.size()) {
            continue;
        }
        std::vector<const char*> words{w[i + 1].c_str()};
        size_t valueAt = i + 2;
        if (w[valueAt].size() > 1 && w[valueAt].front() == '(' && valueAt + 1 < w.size()) {
            words.push_back(w[valueAt].c_str());
            ++valueAt;
        }
        std::vector<int32_t> ids;
        std::vector<double> scales;
        ParseParameterList(words.data(), static_cast<int>(words.size()), 0, &ids, &scales, nullptr);
        const int id = ids.empty() ? 0 : ids[0];
        const double scale = scales.empty() ? 1.0 : scales[0];
        const double value = scale > 0 ? Real(w, valueAt, 0.0) : LabelOrInteger(appraiser, id, w[valueAt]);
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
    std::unique_ptr<DIAMOND_PRICE> model(fileModel ? fileModel->cloneSelf()
                                                   : FindCuttingModelByName(cutting.c_str()));
    if (!model) {
        return nullptr;
    }
    for (const ModelLine::Value& v : line.values) {
        if (v.id == 0) {
            continue;
        }
        if (v.scale > 0) {
            const double value = v.value / v.scale;
            model->setValue(v.id, &value);
            continue;
        }
        ValueGrid::Triple triple{};
        const int label = static_cast<int>(std::floor(v.value + 0.5));
        if (appraiser.gridLabelValues(triple, v.id, cutting.c_str(), label)) {
            model->setValue(v.id, &triple.middle);
        }
    }
    if (!model->isCorrect()) {
        return nullptr;
    }
    model->recalculate();
    GUID id = *model->cuttingGuid();
    if (std::unique_ptr<DIAMOND_PRICE> registered{FindCuttingModelByName(cutting.c_str())}) {
        id = *registered->cuttingGuid();
    }
    model->setCutting(id, cutting.c_str());
    DIAMOND_PRICE* converted = model->command(7, nullptr, 0);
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
    int index = appraiser.findStartDiamond(line.file.c_str());
    if (index >= 0) {
        return index;
    }
    DIAMOND_PRICE* model = nullptr;
    if (const auto image = file.reader().relativeFileImage(line.file.c_str())) {
        model = LoadCutFromRecordBuffer(image->data(), static_cast<int64_t>(image->size()));
    }
    if (!model) {
        errors.critical.push_back(std::string("Error in [cut]:") + key + " string for <" + cutting +
                                  "> cutting. Wrong file name or diamond.\n");
        errors.critical.push_back(SourceString(words));
        return -1;
    }
    return appraiser.addStartDiamond(model, line.file.c_str());
}

struct CutLines {
    Words names, qualities, parameters, optimize, start, base;
    std::vector<Words> masses;
};

bool BuildCutSection(ParsFile& file, ParameterAppraiser& appraiser, const CutLines& lines, ErrorCollector& errors)
{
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
            int quality = 0;
            for (int q = 1; q < appraiser.qualityCount(); ++q) {
                if (EqualsNoCase(appraiser.qualityName(q), lines.qualities[k].c_str())) {
                    quality = q;
                    break;
                }
            }
            rowQualities.push_back(quality);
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
    if (cuttings.empty() || rowQualities.empty() || ids.empty() || lines.masses.empty()) {
        return true;
    }
    GradeTableDefinition definition;
    const size_t columnCount = ids.size();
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
        GradeTableDefinition::Range range{Real(mass, 1, 0.0), Real(mass, 2, 0.0), {}};
        for (size_t r = 0; r < rowQualities.size(); ++r) {
            if (rowQualities[r] == 0) {
                continue;
            }
            for (size_t c = 0; c < columnCount; ++c) {
                if (ids[c] == 0) {
                    continue;
                }
                const size_t at = 3 + 2 * (r * columnCount + c);
                double low = 0.0;
                double high = 0.0;
                if (scales[c] > 0) {
                    low = Real(mass, at, 0.0);
                    high = at + 1 < mass.size() ? Real(mass, at + 1, 0.0) : low + 1.0;
                } else {
                    low = at < mass.size() ? LabelOrInteger(appraiser, ids[c], mass[at]) : 0.0;
                    high = at + 1 < mass.size() ? LabelOrInteger(appraiser, ids[c], mass[at + 1]) : 0.0;
                }
                range.raw.emplace_back(low, high);
            }
        }
        definition.ranges.push_back(std::move(range));
    }

    // Tables, absolute or relative to a base model.
    if (!lines.base.empty()) {
        const ModelLine line = ParseModelLine(appraiser, lines.base);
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
// "[other]"

void ReadStringValue(ParameterAppraiser& appraiser, const Words& w)
{
    if (w.size() < 2) {
        return;
    }
    const int id = ParameterIdOf(w[1].c_str());
    double unit = 1.0;
    size_t first = 2;
    const std::string token = Word(w, 2);
    if (token.size() == 3 && token[0] == '(' && token[2] == ')') {
        UnitFactor(static_cast<unsigned char>(token[1]), &unit);
        first = 3;
    }
    struct Group {
        std::string label;
        double low, high, middle;
    };
    std::vector<Group> groups;
    const size_t most = w.size() > first ? (w.size() - first) / 3 : 0;
    size_t i = first;
    while (i + 3 <= w.size() && groups.size() < most) {
        Group g{w[i], Real(w, i + 1, 0.0), Real(w, i + 2, 0.0), 0.0};
        i += 3;
        if (i < w.size() && !w[i].empty() && w[i][0] == '(') {
            ParseNumber(&g.middle, w[i].c_str() + 1);
            ++i;
        } else {
            g.middle = (g.low + g.high) / 2;
        }
        groups.push_back(g);
    }
    std::vector<std::string> labels;
    for (const Group& g : groups) {
        labels.push_back(g.label);
    }
    appraiser.defineGrid(id, labels);
    for (const Group& g : groups) {
        appraiser.setGridValues(id, "*", g.label.c_str(), (g.low - 1e-6) * unit, (g.high + 1e-6) * unit,
                                g.middle * unit);
    }
}

bool ReadOtherSection(ParsFile& file, ParameterAppraiser& appraiser)
{
    while (file.next()) {
        const Words& w = file.words();
        if (file.is("[end]")) {
            return true;
        }
        if (file.is("DefaultParameter:")) {
            for (size_t i = 1; i + 2 < w.size(); i += 3) {
                appraiser.addMaps("*", ParameterIdOf(w[i].c_str()), ParameterIdOf(w[i + 1].c_str()),
                                  ParameterIdOf(w[i + 2].c_str()));
            }
        } else if (file.is("DefaultCutting:")) {
            appraiser.setDefaultCutting(Word(w, 1).c_str());
        } else if (file.is("StringValue:")) {
            ReadStringValue(appraiser, w);
        } else if (file.is("UnknownQuality:")) {
            appraiser.setQuality(0, Real(w, 2, 0.0), Word(w, 1).c_str(), ColourOf(w, 3, 0));
        } else if (file.is("AssociatedAppraiser:")) {
            appraiser.setAssociatedAppraiser(Word(w, 1).c_str());
        }
    }
    return false;
}

// The sections whose readers come with fixed cuts, overall rules and
// symmetry: their lines are passed over up to their "[end]".
bool SkipSection(ParsFile& file)
{
    while (file.next()) {
        if (file.is("[end]")) {
            return true;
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

void ReleaseAppraiser(void* appraiser)
{
    delete static_cast<ParameterAppraiser*>(appraiser);
}

void RemoveAppraisersTitled(const std::string& title)
{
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

enum class Outcome { Registered, Failed, Stop };

// The sections of one appraiser up to its "[end]".
Outcome ReadAppraiser(ParsFile& file, int version, std::unique_ptr<ParameterAppraiser> appraiser,
                      ParameterAppraiser** registered)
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
        bool ok = true;
        if (file.is("[quality]")) {
            ok = ReadQualitySection(file, *appraiser);
        } else if (version == 3 && file.is("[cut]")) {
            ok = ReadCutSection(file, *appraiser, errors);
        } else if (version == 3 && file.is("[other]")) {
            ok = ReadOtherSection(file, *appraiser);
        } else if (version == 3 && file.is("MainAppraiser")) {
            main = true;
        } else if ((version == 3 && (file.is("[fixedcut]") || file.is("[overall]"))) || file.is("[symmetry]")) {
            ok = SkipSection(file);
        } else {
            ok = false;
        }
        stop = !ok;
    }
    if (ended) {
        ParameterAppraiser* kept = appraiser.release();
        if (version == 5) {
            AddSymmetryAppraiser(kept, &ReleaseAppraiser, kept);
        } else {
            AddParameterAppraiser(kept, &ReleaseAppraiser, kept);
            if (main) {
                SetCurrentParameterAppraiser(kept);
                SetOptimizationAppraiserValue(kept);
            }
            *registered = kept;
        }
        return Outcome::Registered;
    }
    if (!errors.critical.empty()) {
        error_printf("Appraiser <%s> form file <%s> could not be load due to critical errors:\n", appraiser->title(),
                     file.argument());
        for (const std::string& message : errors.critical) {
            error_printf("    %s", message.c_str());
        }
    }
    return stop ? Outcome::Stop : Outcome::Failed;
}

// Reads every appraiser of the file; answers the last one registered.
ParameterAppraiser* ReadAppraisers(ParsFile& file, const Options& options)
{
    ParameterAppraiser* last = nullptr;
    bool complain = false;
    while (file.next()) {
        if (!file.is("[Appraiser]")) {
            continue;
        }
        int version = 0;
        if (!file.next() || !file.reader().integerOf(&version, "Version:")) {
            break;
        }
        if (version == 4) {
            error_printf("Grid appraisers (version 4) cannot be read yet.\n");
            break;
        }
        if (version != 3 && version != 5) {
            break;
        }
        if (!file.next()) {
            break;
        }
        std::string title;
        int serial = 0;
        if (!file.reader().stringOf(title, "Title:") || !file.next() ||
            !file.reader().integerOf(&serial, "SerialNumber:")) {
            complain = true;
            break;
        }
        if (options.update) {
            RemoveAppraisersTitled(title);
        }
        auto appraiser = std::make_unique<ParameterAppraiser>(serial, title.c_str());
        ParameterAppraiser* registered = nullptr;
        const Outcome outcome = ReadAppraiser(file, version, std::move(appraiser), &registered);
        if (registered) {
            last = registered;
        }
        if (outcome == Outcome::Stop) {
            complain = true;
            break;
        }
    }
    if (options.active && last) {
        SetCurrentParameterAppraiser(last);
        const char* associated = nullptr;
        GradingObject* optimisation = nullptr;
        if (last->valueText(associated, kAssociatedAppraiserText, nullptr) && associated) {
            optimisation = FindParameterAppraiser(associated);
        }
        SetOptimizationAppraiserValue(optimisation ? optimisation : last);
    }
    if (complain) {
        GetPrintFunction()("Error in line %s\n", file.line().c_str());
    }
    return last;
}

}  // namespace

int LoadParsAppraiserCommand(int argc, char** argv)
{
    if (argc < 2) {
        return 0;
    }
    char path[kPathCapacity];
    if (!MakeModuleRelativePath(path, GetPushedPath(), argv[1], kPathCapacity)) {
        return 0;
    }
    std::unique_ptr<FileReader> reader(OpenFileReader(path));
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
    BeginParameterTables();
    ParsFile file(*reader, argv[1]);
    try {
        ReadAppraisers(file, options);
    } catch (const std::length_error& error) {
        // A line too long to read ends the file; what was registered stays.
        error_printf("%s\n", error.what());
    }
    EndParameterTables();
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    return 0;
}

namespace {

CommandBinding gBinding{"loadParsAppraiser", &LoadParsAppraiserCommand};

}  // namespace
