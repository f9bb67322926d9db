/*
 * Reads plain-text appraiser files into CCFAppraiser objects and provides the console commands for
 * loading and, without any encoding taking place, for EncodeFile and EncodeFolder. The load
 * command opens the file, checks that it begins with "Version:" and hands the line source to
 * CcfReader, which walks the sections in a fixed order and passes what it gathers to the
 * appraiser. The current line of the ParsFile is the state its methods share: after each step it
 * is the last line that step consumed. A GrammarError thrown at any depth ends the reading in
 * readAll, and an appraiser already created by then stays, with what it has received.
 */
#include "appraise/CcfAppraiserFile.h"

#include "mainlib/DeviceData.h"
#include "appraise/QualityBoundsTable.h"
#include "GeometryModels/PriceTables.h"
#include "appraise/AppraiserFileLines.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/CcfAppraiser.h"
#include "document/ParameterNames.h"
#include "document/Project.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "mainlib/EngineServices.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace appraiser_file;

constexpr int kPathCapacity = 1024;
constexpr int kEventAppraiserLoaded = 7946;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A line that does not match the grammar.
struct GrammarError {};

// Internal value = file value x factor; a unit is the second character of
// a word such as "(%)".
double UnitFactorOf(const std::string& word)
{
    // A word of one character has no unit, so the number is taken as it stands. With "(%)" the
    // second character gives 0.01, and 57.5 in the file stands for 0.575.
    if (word.size() < 2) {
        return 1.0;
    }
    // The cast matters where char is signed: 0xF8 and 0xB0 would then be negative numbers and
    // match no case. They are the degree sign in different code pages, and "~" is accepted for it
    // too.
    switch (static_cast<unsigned char>(word[1])) {
    case 0xF8:
    case 0xB0:
    case '~':
        return kDegree;
    case '%':
        return 0.01;
    default:
        return 1.0;
    }
}

// The parameter names of appraiser files; "Unknown_<n>" stands for n.
int CcfParameterId(const std::string& name)
{
    static const struct {
        int id;
        const char* name;
    } kNames[] = {
        {3, "UpAngle"},       {43, "UpAngle_uHFix"},  {49, "UpAngle_uHgiFix"}, {44, "UpAngle_DpFix"},
        {4, "DownAngle"},     {2, "GirdleHeight"},    {10, "GirdleRatio"},     {7, "Table"},
        {5, "UpHeight"},      {38, "UpHeight_GIA"},   {19, "FullHeight"},      {6, "DownHeight"},
        {39, "DownHeight_GIA"}, {48, "DownHeight_GIA_giFix"}, {18, "Pavilion"}, {45, "H+A"},
        {46, "Kozibe"},       {47, "FishEye"},        {54, "FishEyeAngle"},    {37, "GirdleHeight_GIA"},
    };
    // Names are compared exactly, with regard to case; the order of the table has no influence on
    // the ids.
    for (const auto& n : kNames) {
        if (name == n.name) {
            return n.id;
        }
    }
    // rfind with position 0 tests for the prefix. "Unknown_12" is parsed from its ninth character
    // on and gives 12.
    if (name.rfind("Unknown_", 0) == 0) {
        int id = 0;
        ParseInteger(&id, name.c_str() + 8);
        return id;
    }
    // 0 stands for an unknown name. Callers treat it differently: readMaps drops a triple whose
    // first name is unknown, while readGradeTable and readParameterSets keep the column under id 0
    // so that the later numbers still line up.
    return 0;
}

// Recursive-descent reader over one ParsFile, which is held by reference and must outlive it.
// Methods that call need, expect, count or names move to a new line first, so on entry to a
// section the current line is still the last one of the section before. An optional line is
// therefore fetched with need and then tested with key; calling expect after that would skip a
// line.
class CcfReader {
public:
    CcfReader(ParsFile& file, bool update) : file_(file), update_(update) {}

    // Reads the appraisers from the current "Version:" line on; answers
    // the last one completed or begun.
    CCFAppraiser* readAll()
    {
        // Between appraisers exactly one line is fetched, and it must be a "Version:" line or the
        // loop ends without a message. Only GrammarError is caught here; a std::length_error
        // passes on to the load command.
        try {
            while (file_.words().size() > 0 && key("Version:")) {
                if (!readAppraiser()) {
                    break;
                }
                if (!file_.next()) {
                    break;
                }
            }
        } catch (const GrammarError&) {
            GetPrintFunction()("Error in line %s\n", file_.errorLine().c_str());
        }
        // Set as soon as an appraiser is created, so after a grammar error this can be one that
        // was read in part. Null when none was created.
        return last_;
    }

private:
    const Words& w() const { return file_.words(); }
    bool key(const char* k) const { return !w().empty() && w()[0] == k; }
    void need()
    {
        // Inside an appraiser the end of the file is a grammar error, unlike in readAll, where it
        // is the normal end.
        if (!file_.next()) {
            throw GrammarError{};
        }
    }
    // The next line, which must begin with the key.
    void expect(const char* k)
    {
        need();
        if (!key(k)) {
            throw GrammarError{};
        }
    }
    int count(const char* k)
    {
        expect(k);
        // The number stands behind the key and its entries begin on the next line. Negative counts
        // are refused here, so callers may use the result for iterators and cast it to size_t.
        const int n = Integer(w(), 1);
        if (n < 0) {
            throw GrammarError{};
        }
        return n;
    }
    // The first n names of the next line; none when it has fewer.
    std::vector<std::string> names(int n)
    {
        // The line is consumed even for n = 0, so an empty list still needs its line in the file.
        // Words beyond the first n are ignored.
        need();
        if (static_cast<int>(w().size()) < n) {
            return {};
        }
        return std::vector<std::string>(w().begin(), w().begin() + n);
    }
    static int IndexOf(const std::vector<std::string>& list, const std::string& name)
    {
        // 1-based, with 0 for a name that is not in the list; of duplicates the first one counts.
        // Case matters.
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == name) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }

    bool readAppraiser();
    CcfMassGroup readGroup();
    void readQualities(CCFAppraiser& appraiser);
    void readMaps(CCFAppraiser& appraiser, const char* cutting);
    void readGradeTable(CCFAppraiser& appraiser);
    void readParameterSets(CCFAppraiser& appraiser);
    void readPriceList(CCFAppraiser& appraiser);
    PRICE_TABLE_SET* readTables(ParsFile& file, CCFAppraiser& appraiser);
    DISCOUNT_SET* readFluorescenceTables(ParsFile& file, CCFAppraiser& appraiser);
    // The reader of a "file=" path relative to this file, with the
    // obsolete "System\" prefix dropped when only that opens.
    std::unique_ptr<FileReader> openTables(const std::string& path, const std::string& cutting);

    ParsFile& file_;
    bool update_;
    CCFAppraiser* last_ = nullptr;
};

CcfMassGroup CcfReader::readGroup()
{
    need();
    if (w().size() < 3) {
        throw GrammarError{};
    }
    CcfMassGroup group;
    // Widening both ends by 1e-6 keeps a mass that lies on a bound inside despite rounding.
    // Neighbouring groups then overlap: with 0.30 to 0.40 and 0.40 to 0.50, a mass of 0.40 lies in
    // both, and the search from the last group settles it in favour of the one listed later.
    group.from = Real(w(), 1, 0.0) - 1e-6;
    group.to = Real(w(), 2, 0.0) + 1e-6;
    // A list line with too few names yields an empty list and no error; the default looked up in
    // it below is then 0, none.
    group.colours = names(count("Color:"));
    group.clarities = names(count("Clarity:"));
    group.fluorescences = names(count("Fluorescence:"));
    expect("Default:");
    if (w().size() < 4) {
        throw GrammarError{};
    }
    group.defaultColour = IndexOf(group.colours, w()[1]);
    group.defaultClarity = IndexOf(group.clarities, w()[2]);
    group.defaultFluorescence = IndexOf(group.fluorescences, w()[3]);
    // The fifth word is optional. When present but not among the clarities it gives 0, not the
    // clarity count.
    group.clarityBound = w().size() > 4 ? IndexOf(group.clarities, w()[4]) : static_cast<int>(group.clarities.size());
    return group;
}

void CcfReader::readQualities(CCFAppraiser& appraiser)
{
    const int n = count("Quality:");
    std::vector<std::string> levels;
    std::vector<int> values;
    std::vector<unsigned char> colours;
    for (int i = 1; i <= n; ++i) {
        need();
        // A short line still adds a level, named "-" with value 0, so that the level numbers after
        // it do not shift. The three lists grow by one entry per turn and stay of equal length.
        if (w().size() < 2) {
            levels.emplace_back("-");
            values.push_back(0);
        } else {
            levels.push_back(w()[0]);
            values.push_back(Integer(w(), 1));
        }
        // Levels 1 to 4 have colours of their own and later ones share that of index 0. An "RGB"
        // word after the value, followed by three numbers, replaces the colour by the nearest
        // palette entry.
        int colour = QualityColour(i > 4 ? 0 : i);
        if (EqualsNoCase(Word(w(), 2).c_str(), "RGB")) {
            colour = NearestPaletteIndex(Integer(w(), 3), Integer(w(), 4), Integer(w(), 5));
        }
        colours.push_back(static_cast<unsigned char>(colour));
    }
    appraiser.setQualityLevels(levels, values, colours);
}

void CcfReader::readMaps(CCFAppraiser& appraiser, const char* cutting)
{
    // Word 0 is the key; the names follow in triples. A last, incomplete triple is ignored: with 8
    // words the loop takes i = 1 and i = 4, and the word at 7 is left over. Adding to i instead of
    // subtracting from the unsigned size avoids a wrap-around on short lines.
    for (size_t i = 1; i + 2 < w().size(); i += 3) {
        const int from = CcfParameterId(w()[i]);
        const int primary = CcfParameterId(w()[i + 1]);
        const int secondary = CcfParameterId(w()[i + 2]);
        // One of the two targets may be unknown and is passed on as 0; with both unknown the
        // triple says nothing and is dropped.
        if (from != 0 && (primary != 0 || secondary != 0)) {
            appraiser.addMaps(cutting, from, primary, secondary);
        }
    }
}

void CcfReader::readGradeTable(CCFAppraiser& appraiser)
{
    expect("Cut:");
    const std::string cutting = Word(w(), 1);
    const int q = count("Quality:");
    std::vector<int> levels;
    for (int i = 0; i < q; ++i) {
        need();
        levels.push_back(Integer(w(), 0));
    }
    const int p = count("Parameters:");
    std::vector<int> ids;
    std::vector<double> factors;
    std::vector<int> flags;
    for (int i = 0; i < p; ++i) {
        need();
        // A line without a unit word still takes a column, with id 0 and factor 1, because the
        // bounds rows below hold two numbers for each of the p columns.
        const bool named = w().size() >= 2;
        ids.push_back(named ? CcfParameterId(w()[0]) : 0);
        // This is the inverse of the unit factor. The bounds are handed over in file units
        // together with it: a "(%)" column has factor 1 / 0.01 = 100. Parameter sets, by contrast,
        // are converted to internal values while they are read.
        factors.push_back(named ? 1.0 / UnitFactorOf(w()[1]) : 1.0);
        flags.push_back(Word(w(), 2) == "*" ? BOUND_FLAG_EXCLUDED : 0);
    }
    // "Optimize:" is optional, so the line is fetched once and tested for both keys. After the
    // maps another line is needed to reach "Mass:".
    need();
    if (file_.is("Optimize:")) {
        readMaps(appraiser, cutting.c_str());
        need();
    }
    if (!key("Mass:")) {
        throw GrammarError{};
    }
    const int m = Integer(w(), 1);
    // Checked before the loops collect m x q x 2p numbers. m does not come through count, so its
    // sign is tested here; q and p are already known not to be negative.
    if (m < 0 || TooManyCells(static_cast<size_t>(m), static_cast<size_t>(q), static_cast<size_t>(p))) {
        throw GrammarError{};
    }
    std::vector<MASS_RANGE> ranges;
    std::vector<double> bounds;
    for (int r = 0; r < m; ++r) {
        need();
        // A short range line counts as 0 to 0, and its q rows are still read. Unlike the mass
        // groups, these ranges are not widened.
        ranges.push_back(w().size() < 3 ? MASS_RANGE{0, 0} : MASS_RANGE{Real(w(), 1, 0.0), Real(w(), 2, 0.0)});
        for (int row = 0; row < q; ++row) {
            need();
            // A row is taken whole or replaced by zeros, so bounds ends up with m x q x 2p numbers
            // in the order range, level, parameter pair. With m = 2, q = 4 and p = 3 that is 48.
            const bool full = static_cast<int>(w().size()) >= 2 * p;
            for (int k = 0; k < 2 * p; ++k) {
                bounds.push_back(full ? Real(w(), static_cast<size_t>(k), 0.0) : 0.0);
            }
        }
    }
    auto table = std::make_unique<QUALITY_BOUNDS_TABLE>();
    SetBoundsTable(*table, p, ids.data(), m, ranges.data(), q, levels.data(), bounds.data(), factors.data());
    // SetBoundsTable is not given the flags, so they are written once the table has been set up.
    for (int c = 0; c < p; ++c) {
        table->parameterFlags[c] = flags[static_cast<size_t>(c)];
    }
    // Ownership passes to the appraiser. When a file has two tables for one cutting, the later one
    // replaces the earlier.
    appraiser.setGradeTable(cutting.c_str(), table.release());
}

void CcfReader::readParameterSets(CCFAppraiser& appraiser)
{
    const int s = count("FixedDiamond:");
    for (int i = 0; i < s; ++i) {
        need();
        const std::string cutting = Word(w(), 0);
        const int k = Integer(w(), 1);
        // The line after the cutting and its set count holds pairs of parameter name and unit,
        // which serve all k sets below it.
        need();
        std::vector<int> ids;
        std::vector<double> units;
        for (size_t j = 0; j + 1 < w().size(); j += 2) {
            ids.push_back(CcfParameterId(w()[j]));
            units.push_back(UnitFactorOf(w()[j + 1]));
        }
        for (int line = 0; line < k; ++line) {
            need();
            // A line lacking a value for some parameter adds no set but still counts as one of the
            // k lines. Word 0 is the name of the set, hence the extra word here and the j + 1
            // below.
            if (w().size() < ids.size() + 1) {
                continue;
            }
            CcfParameterSet set{w()[0], ids, {}};
            for (size_t j = 0; j < ids.size(); ++j) {
                // Stored in internal units: 57 under a "(%)" column becomes 0.57.
                set.values.push_back(Real(w(), j + 1, 0.0) * units[j]);
            }
            appraiser.addParameterSet(cutting.c_str(), set);
        }
    }
}

std::unique_ptr<FileReader> CcfReader::openTables(const std::string& path, const std::string& cutting)
{
    std::unique_ptr<FileReader> reader(file_.reader().openRelative(path.c_str()));
    // Tried only after the path as written has failed, so a real "System" folder takes precedence.
    // The size test makes sure that something is left behind the seven characters of the prefix.
    if (!reader && path.size() > 7 && EqualsNoCase(path.substr(0, 7).c_str(), "System\\")) {
        reader.reset(file_.reader().openRelative(path.c_str() + 7));
        if (reader) {
            message_printf("Obsolete style path to file: '%s'. Remove 'System\\' prefix for '%s' cut.\n", path.c_str(),
                           cutting.c_str());
        }
    }
    // The failure is printed here and answered as null; tablesOf turns that into a GrammarError.
    if (!reader) {
        GetPrintFunction()("Cannot open file <%s>.\n", path.c_str());
    }
    return reader;
}

PRICE_TABLE_SET* CcfReader::readTables(ParsFile& file, CCFAppraiser& appraiser)
{
    // Held by a unique_ptr so that a GrammarError frees the blocks read so far; the caller owns
    // the set that is returned.
    auto set = std::make_unique<PRICE_TABLE_SET>();
    auto needIn = [&] {
        if (!file.next()) {
            throw GrammarError{};
        }
    };
    needIn();
    if (file.words().empty() || file.words()[0] != "Tables:") {
        throw GrammarError{};
    }
    const int t = Integer(file.words(), 1);
    for (int b = 0; b < t; ++b) {
        bool colours = false;
        int columns = 0;
        int rows = 0;
        // Lines ahead of the "Format:" line are passed over as long as they have four words or
        // more; a shorter one is a grammar error. The format line names what the columns are, then
        // the column and row counts.
        for (;;) {
            needIn();
            const Words& l = file.words();
            if (l.size() < 4) {
                throw GrammarError{};
            }
            if (l[0] == "Format:" && (EqualsNoCase(l[1].c_str(), "color") || EqualsNoCase(l[1].c_str(), "clarity"))) {
                colours = EqualsNoCase(l[1].c_str(), "color");
                columns = Integer(l, 2);
                rows = Integer(l, 3);
                break;
            }
        }
        needIn();
        if (file.words().size() < 3 || file.words()[0] != "Mass:" || columns < 0 || rows < 0) {
            throw GrammarError{};
        }
        const double from = Real(file.words(), 1, 0.0);
        const double to = Real(file.words(), 2, 0.0);
        needIn();
        if (file.words().empty() || file.words()[0] != "Magnify:") {
            throw GrammarError{};
        }
        const double magnify = Real(file.words(), 1, 0.0);
        needIn();
        // The rows of a dropped block are not consumed here. They are met by the search for the
        // next "Format:" line, and the block still counts towards t.
        if (static_cast<int>(file.words().size()) < columns) {
            continue;  // a short header drops the block
        }
        const std::vector<std::string> header(file.words().begin(), file.words().begin() + columns);
        std::vector<std::string> labels;
        std::vector<int> values;
        for (int r = 0; r < rows; ++r) {
            needIn();
            const Words& l = file.words();
            // A row is its label followed by one value per column, so it needs at least columns +
            // 1 words.
            if (static_cast<int>(l.size()) <= columns) {
                throw GrammarError{};
            }
            labels.push_back(l[0]);
            for (int c = 0; c < columns; ++c) {
                // Row by row, which is the order BuildPriceBlock expects.
                values.push_back(Integer(l, static_cast<size_t>(c) + 1));
            }
        }
        // The range is widened like that of a mass group; as both ends move equally, its middle,
        // by which the group is found, stays the same. A block with no group for that middle is
        // left out without an error, whereas the fluorescence tables stop the reading.
        if (PRICE_TABLE* block =
                BuildPriceBlock(appraiser, from - 1e-6, to + 1e-6, magnify, labels, header, values, colours)) {
            set->add(block);
        }
    }
    return set.release();
}

DISCOUNT_SET* CcfReader::readFluorescenceTables(ParsFile& file, CCFAppraiser& appraiser)
{
    auto set = std::make_unique<DISCOUNT_SET>();
    // Stricter than the price tables: the named key must stand on the very next line, and nothing
    // is passed over.
    auto needKey = [&](const char* k) {
        if (!file.next() || file.words().empty() || file.words()[0] != k) {
            throw GrammarError{};
        }
    };
    needKey("Tables:");
    const int t = Integer(file.words(), 1);
    for (int b = 0; b < t; ++b) {
        needKey("Mass:");
        const double from = Real(file.words(), 1, 0.0) - 1e-6;
        const double to = Real(file.words(), 2, 0.0) + 1e-6;
        // The middle picks the group, as in BuildPriceBlock: 0.30 to 0.40 looks up 0.35, well away
        // from the overlapping ends. The group is needed below for its fluorescence names.
        const CcfMassGroup* group = appraiser.groupAt((from + to) * 0.5);
        if (!group) {
            GetPrintFunction()("Not found group for fluorescence mass %.2f %.2f\n", from, to);
            throw GrammarError{};
        }
        needKey("Fluorescence:");
        const int n = Integer(file.words(), 1);
        std::vector<std::string> labels;
        std::vector<std::unique_ptr<PRICE_TABLE>> tables;
        for (int i = 0; i < n; ++i) {
            if (!file.next() || file.words().empty()) {
                throw GrammarError{};
            }
            labels.push_back(file.words()[0]);
            needKey("Magnify:");
            const double magnify = Real(file.words(), 1, 0.0);
            needKey("Format:");
            const Words format = file.words();
            if (format.size() < 4) {
                throw GrammarError{};
            }
            // Any word other than "color" is taken as clarity here, and negative counts become 0
            // instead of being refused.
            const bool colours = EqualsNoCase(format[1].c_str(), "color");
            const int columns = std::max(0, Integer(format, 2));
            const int rows = std::max(0, Integer(format, 3));
            if (!file.next() || static_cast<int>(file.words().size()) < columns) {
                throw GrammarError{};
            }
            const std::vector<std::string> header(file.words().begin(), file.words().begin() + columns);
            std::vector<std::string> rowLabels;
            std::vector<int> values;
            for (int r = 0; r < rows; ++r) {
                if (!file.next() || static_cast<int>(file.words().size()) <= columns) {
                    throw GrammarError{};
                }
                rowLabels.push_back(file.words()[0]);
                for (int c = 0; c < columns; ++c) {
                    values.push_back(Integer(file.words(), static_cast<size_t>(c) + 1));
                }
            }
            // A null block is stored as well, so that labels and tables keep the same length and
            // order.
            tables.emplace_back(BuildPriceBlock(appraiser, from, to, magnify, rowLabels, header, values, colours));
        }
        std::vector<int> keys;
        // The keys come back ended by -1, which is how build can do without a count. An unresolved
        // label prints the warning and cuts the keys short there, but reading goes on.
        ResolveGradeLabels(keys, labels, group->fluorescences, appraiser.wordSeparator(),
                           "Warning! Cannot decoding parameters.\n");
        auto discount = std::make_unique<DISCOUNT_GROUP>(from, to);
        discount->build(tables, keys.data());  // what it does not take goes with the list
        set->add(discount.release());
    }
    return set.release();
}

void CcfReader::readPriceList(CCFAppraiser& appraiser)
{
    expect("Cut:");
    const std::string cutting = Word(w(), 1);
    expect("Magnify:");
    // The rule stays local until everything is read, so a grammar error frees it and the appraiser
    // never receives a partial one. It also means that "cut=" finds only rules registered earlier.
    auto pricing = std::make_unique<CUT_PRICING>();
    pricing->factor = Real(w(), 1, 0.0);
    // Mode words: "file=<path>", "cut=<name>", "table", "N/A".
    auto mode = [&](const char* prefix) { return Word(w(), 1).rfind(prefix, 0) == 0; };
    auto argument = [&](const char* prefix) { return Word(w(), 1).substr(std::strlen(prefix)); };
    // Only the pointer that matches the fluorescence flag is written; the other may be null. With
    // "table" the tables follow in the main file and move its current line on, while with "file="
    // the main file stays on the mode line.
    auto tablesOf = [&](bool fluorescence, PRICE_TABLE_SET** prices, DISCOUNT_SET** discounts) {
        if (mode("file=")) {
            const std::string path = argument("file=");
            std::unique_ptr<FileReader> reader = openTables(path, cutting);
            if (!reader) {
                throw GrammarError{};
            }
            ParsFile other(*reader, path.c_str());
            try {
                if (fluorescence) {
                    *discounts = readFluorescenceTables(other, appraiser);
                } else {
                    *prices = readTables(other, appraiser);
                }
            } catch (const GrammarError&) {
                // Names the inner file, then rethrows: readAll adds its own message with the line
                // of the main file and ends the reading.
                GetPrintFunction()("Error in file %s\n", path.c_str());
                throw;
            }
        } else if (fluorescence) {
            *discounts = readFluorescenceTables(file_, appraiser);
        } else {
            *prices = readTables(file_, appraiser);
        }
    };
    need();
    if (key("DiscountPerCut:")) {
        // An unknown cutting, or one without discount tables, is passed over here, while "Source:"
        // and "DiscountPerFluorescence:" treat an unknown cutting as a grammar error. Any other
        // mode word leaves the rule without cut discounts.
        if (mode("cut=")) {
            CUT_PRICING* other = appraiser.priceList(argument("cut=").c_str());
            if (other && other->cutDiscountTables) {
                pricing->setCutDiscountTables(other->cutDiscountTables, false);
            }
        } else if (mode("file=") || Word(w(), 1) == "table") {
            PRICE_TABLE_SET* tables = nullptr;
            tablesOf(false, &tables, nullptr);
            pricing->setCutDiscountTables(tables, true);
        }
        // Steps from the last discount line to "Source:", which is therefore tested with key.
        need();
    }
    if (!key("Source:")) {
        throw GrammarError{};
    }
    if (mode("cut=")) {
        CUT_PRICING* other = appraiser.priceList(argument("cut=").c_str());
        if (!other) {
            throw GrammarError{};
        }
        // Nothing is copied: the rule refers to the other one, which has to stay alive as long as
        // this one uses it.
        pricing->base = other;
    } else if (mode("file=") || Word(w(), 1) == "table") {
        PRICE_TABLE_SET* tables = nullptr;
        tablesOf(false, &tables, nullptr);
        pricing->setPriceTables(tables, true);
    } else {
        throw GrammarError{};
    }
    expect("DiscountPerFluorescence:");
    if (mode("cut=")) {
        CUT_PRICING* other = appraiser.priceList(argument("cut=").c_str());
        if (!other) {
            throw GrammarError{};
        }
        pricing->setFluorescenceDiscounts(other->fluorescenceDiscounts, false);
    } else if (mode("file=") || Word(w(), 1) == "table") {
        DISCOUNT_SET* discounts = nullptr;
        tablesOf(true, nullptr, &discounts);
        pricing->setFluorescenceDiscounts(discounts, true);
    } else if (Word(w(), 1) != "N/A") {
        // "N/A" is the one word that leaves the fluorescence discounts unset without an error.
        throw GrammarError{};
    }
    appraiser.setPriceList(cutting.c_str(), pricing.release());
}

bool CcfReader::readAppraiser()
{
    const int version = Integer(w(), 1);
    // Any other version ends the reading quietly, keeping the appraisers already completed.
    // Version 2 also registers the appraiser as a parameter appraiser, and version 3 allows a data
    // block before the qualities.
    if (version < 1 || version > 3) {
        return false;
    }
    expect("Title:");
    const std::string title = Word(w(), 1);
    expect("SerialNumber:");
    const int number = Integer(w(), 1);
    // The groups are collected before any old appraiser is removed, so an error up to this point
    // leaves the existing ones in place.
    const int g = count("GroupMass:");
    std::vector<CcfMassGroup> groups;
    for (int i = 0; i < g; ++i) {
        groups.push_back(readGroup());
    }
    if (update_) {
        // Counting down keeps the indices still to be visited valid when a deletion shortens the
        // list. Every appraiser with this title goes, whatever its case, including one read
        // earlier from the same file.
        for (int i = DiamondAppraiserCount() - 1; i >= 0; --i) {
            DiamondAppraiser* old = DiamondAppraiserAt(i);
            if (old && EqualsNoCase(old->name(), title.c_str())) {
                // Whatever the new version, an old appraiser listed as a
                // parameter appraiser leaves that list before it goes.
                if (auto* grading = dynamic_cast<GradingObject*>(old)) {
                    RemoveParameterAppraiser(grading);
                }
                delete old;
            }
        }
    }
    // Current from here on, with what it received, whatever follows.
    auto* appraiser = new CCFAppraiser(number);
    // Replaced right after the removal above, which may have deleted the appraiser it pointed to.
    last_ = appraiser;
    appraiser->setTitle(title.c_str());
    for (const CcfMassGroup& group : groups) {
        appraiser->addMassGroup(group);
    }
    if (version == 2) {
        AddParameterAppraiser(appraiser, nullptr, nullptr);
    }
    if (version == 3) {
        // Version 3 spends one line here in any case: a line other than "Table:" is passed over,
        // since readQualities fetches its own.
        need();
        if (key("Table:")) {
            HashTable* table = nullptr;
            const bool read = file_.reader().readDataBlock(table) == 1;
            char separator[64] = "";
            if (read && ScanTableValue(table, "WordSeparator=", "%s", static_cast<int>(sizeof separator), separator) > 0) {
                appraiser->setWordSeparator(separator);
            }
            // Freed before the throw so that both outcomes release it. Without a "WordSeparator="
            // entry the separator stays "-".
            FreeDeviceDataTable(table);
            if (!read) {
                throw GrammarError{};
            }
        }
    }
    readQualities(*appraiser);
    need();  // one line passed over
    need();
    if (file_.is("DefaultParameter:")) {
        // The default maps are filed under "*" in place of a cutting name.
        readMaps(*appraiser, "*");
        need();
    }
    if (!key("DefaultPriceList:")) {
        throw GrammarError{};
    }
    appraiser->setDefaultPriceList(Word(w(), 1).c_str());
    const int d = count("Diamond:");
    for (int i = 0; i < d; ++i) {
        readGradeTable(*appraiser);
    }
    readParameterSets(*appraiser);
    // Price lists come last because their labels are resolved against the mass groups and the word
    // separator, which must be in the appraiser by now.
    const int r = count("PriceList:");
    for (int i = 0; i < r; ++i) {
        readPriceList(*appraiser);
    }
    // Raised only for an appraiser read to its end; a grammar error leaves the method before this.
    RaiseEvent(kEventAppraiserLoaded, appraiser);
    return true;
}

}  // namespace

int LoadCCFAppraiserCommand(int argc, char** argv)
{
    if (argc < 2) {
        return 0;
    }
    bool update = false;
    bool active = false;
    // Options start after the file name and are compared without regard to case; unknown ones are
    // ignored.
    for (int i = 2; i < argc; ++i) {
        if (EqualsNoCase(argv[i], "/update")) {
            update = true;
        } else if (EqualsNoCase(argv[i], "/activelast") || EqualsNoCase(argv[i], "/active")) {
            active = true;
        } else if (EqualsNoCase(argv[i], "/Decode")) {
            message_printf("Encoded appraiser files cannot be read here: %s is read as plain text.\n", argv[1]);
        }
    }
    // Must outlive the ParsFile below, which reads from it.
    std::unique_ptr<FileReader> reader = OpenCommandFile("loadCCFAppraiser", argv[1]);
    if (!reader) {
        return 0;
    }
    ParsFile file(*reader, argv[1]);
    CCFAppraiser* last = nullptr;
    // If a length_error arrives, the assignment to last has not happened, so it stays null and
    // /active has no effect, even when an appraiser was created.
    try {
        // An appraiser begins with its "Version:" line.
        if (file.next() && !file.words().empty() && file.words()[0] == "Version:") {
            last = CcfReader(file, update).readAll();
        } else {
            GetPrintFunction()("loadCCFAppraiser: %s holds no appraiser\n", argv[1]);
        }
    } catch (const std::length_error& error) {
        GetPrintFunction()("%s\n", error.what());
    }
    if (active && last) {
        SelectDiamondAppraiser(IndexOfDiamondAppraiser(last));
        RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    }
    return 0;
}

int EncodeFileCommand(int argc, char** argv)
{
    // Creates the destination folder and says that nothing was encoded; no file is read or
    // written.
    if (argc >= 3) {
        CreateFolderOfPath(argv[2]);
        GetPrintFunction()("No file was encoded: the encoding is not available.\n");
    }
    return 0;
}

int EncodeFolderCommand(int argc, char** argv)
{
    if (argc < 3) {
        return 0;
    }
    char source[kPathCapacity];
    char destination[kPathCapacity];
    if (!MakeModuleRelativePath(source, nullptr, argv[1], kPathCapacity)) {
        message_printf("Could not convert source folder path from %s\n", argv[1]);
        return 0;
    }
    if (!MakeModuleRelativePath(destination, nullptr, argv[2], kPathCapacity)) {
        message_printf("Could not convert destination folder path from %s\n", argv[2]);
        return 0;
    }
    const std::string folder = platform::toNativePath(source);
    // The names are listed and the destination folders created, but no file content is touched. A
    // folder that cannot be opened is skipped, and the closing message is printed all the same.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            // Copied, because the entry may be overwritten by the next readdir.
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string from = std::string(source) + "\\" + name;
            const std::string to = std::string(destination) + "\\" + name;
            // Shown as paths of this system: with slashes.
            GetPrintFunction()("%s<%s> to <%s>.\n", "Code: ", platform::toNativePath(from).c_str(),
                               platform::toNativePath(to).c_str());
            CreateFolderOfPath(to.c_str());
        }
        ::closedir(dir);
    }
    GetPrintFunction()("No file was encoded: the encoding is not available.\n");
    return 0;
}

namespace {

CommandBinding gCcfAppraiserFileBindings[] = {
    {"loadCCFAppraiser", &LoadCCFAppraiserCommand},
    {"EncodeFile", &EncodeFileCommand},
    {"EncodeFolder", &EncodeFolderCommand},
};

}  // namespace
